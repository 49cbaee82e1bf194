// Feeds arbitrary bytes to the XML unarchiver, with the model's classes registered (so
// that documents and copied elements decode as they do when read): as archive text in
// memory, with and without a custom prefix, and through a file when they look like gzip
// data.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdint>

#include "Dozoruzidov/ZVDarevEro/Model/ModelClasses.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLUnarchiver.h"
#include "GuiFuzzSupport.h"

namespace vg {
namespace {

// A coded class that reads every keyed kind, so that inputs reach the decoders; archived
// as "fuzz-node".
class FuzzNode : public Object {
  VG_OBJECT(FuzzNode, Object)
 public:
  bool supportsCoding() const override { return true; }
  Ref<Object> initWithCoder(Coder& coder) override {
    coder.decodeObjectForKey(QStringLiteral("child"));
    coder.decodeObjectForKey(QStringLiteral("items"));
    coder.decodeBoolForKey(QStringLiteral("flag"));
    coder.decodeInt32ForKey(QStringLiteral("count"));
    coder.decodeInt64ForKey(QStringLiteral("big"));
    coder.decodeIntegerForKey(QStringLiteral("integer"));
    coder.decodeFloatForKey(QStringLiteral("ratio"));
    coder.decodeDoubleForKey(QStringLiteral("precise"));
    coder.decodePointForKey(QStringLiteral("point"));
    coder.containsValueForKey(QStringLiteral("zv:tab-stops"));
    return Ref<Object>(this);
  }
};
VG_DEFINE_CLASS(FuzzNode)

void unarchive(const Ref<ZVXMLUnarchiver>& unarchiver) {
  if (!unarchiver) return;
  unarchiver->unarchiveObjectWithCustomNamespacePrefixUrlWarnings({}, {}, makeArray());
  unarchiver->pushNameSwizzler(makeDictionary({{"zv:font-name", Value("NSFont")}}));
  unarchiver->unarchiveObjectWithCustomNamespacePrefixUrlWarnings(QStringLiteral("xg"), {}, makeArray());
}

}  // namespace
}  // namespace vg

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  vg::ZVLogSetThreshold(vg::ZVLogLevelFatal + 1);
  vg::fuzz::startGuiFuzzer(argc, argv, [](const QString&) {});
  vg::registerModelClasses();
  vg::FuzzNode::staticClass();
  vg::Coder::staticClass();
  vg::ZVXMLUnarchiver::setClassForClassName(&vg::FuzzNode::staticClass(), QStringLiteral("fuzz-node"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Not NUL-terminated: the reader must keep to the given length.
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  vg::unarchive(vg::ZVXMLUnarchiver::createWithData(bytes));
  // As copied elements and documents are read: a fresh unarchiver with the model's prefix.
  vg::ZVXMLUnarchiver::unarchiveObjectWithDataCustomNamespacePrefixUrlWarnings(bytes, QStringLiteral("xg"), {}, vg::makeArray());
  if (size >= 2 && data[0] == 0x1f && data[1] == 0x8b) {
    static const QString path = QDir::tempPath() + QStringLiteral("/vg-fuzz-%1.xml.gz").arg(QCoreApplication::applicationPid());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      file.write(bytes);
      file.close();
      vg::unarchive(vg::ZVXMLUnarchiver::createWithFile(path));
    }
  }
  return 0;
}
