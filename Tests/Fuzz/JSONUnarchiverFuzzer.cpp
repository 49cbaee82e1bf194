// Feeds arbitrary bytes to the JSON unarchiver, with and without a class prefix.
#include <QByteArray>
#include <cstdint>
#include <utility>
#include <vector>

#include "Dozoruzidov/ZVFoundation/ZVJSONUnarchiver.h"

namespace vg {
namespace {

// What the nodes decoded and did not keep (a refusing node's inputs, values read and
// dropped): it may hold cycles that nothing else reaches, so it is taken apart after
// each input with the result.
std::vector<Value>& dropped() {
  static std::vector<Value> values;
  return values;
}

// A coded class that reads every keyed kind, so that inputs reach the decoders.
class FuzzGraphNode : public Object {
  VG_OBJECT(FuzzGraphNode, Object)
 public:
  Value inputs;
  bool supportsCoding() const override { return true; }
  Ref<Object> initWithCoder(Coder& coder) override {
    inputs = coder.decodeObjectForKey(QStringLiteral("inputs"));
    dropped().push_back(coder.decodeObjectForKey(QStringLiteral("value")));
    coder.decodeBoolForKey(QStringLiteral("flag"));
    coder.decodeInt32ForKey(QStringLiteral("count"));
    coder.decodeInt64ForKey(QStringLiteral("big"));
    coder.decodeIntegerForKey(QStringLiteral("integer"));
    coder.decodeFloatForKey(QStringLiteral("ratio"));
    coder.decodeDoubleForKey(QStringLiteral("real"));
    coder.decodePointForKey(QStringLiteral("point"));
    coder.decodeSizeForKey(QStringLiteral("size"));
    coder.decodeRectForKey(QStringLiteral("rect"));
    coder.decodeBytesForKey(QStringLiteral("bytes"));
    coder.containsValueForKey(QStringLiteral("owner"));
    // Half of the nodes refuse, so that failed definitions are exercised; a refusing
    // node lets go of what it read, which may lead back to itself.
    if (inputs.isNil() || coder.decodeBoolForKey(QStringLiteral("keep"))) return Ref<Object>(this);
    dropped().push_back(std::exchange(inputs, Value()));
    return nullptr;
  }
};
VG_DEFINE_CLASS(FuzzGraphNode)

// Breaks the cycles that references may have built, so that the graph is freed.
void dismantle(const Value& v, int depth) {
  if (depth > 600) return;
  if (auto* node = v.as<FuzzGraphNode>()) {
    Value inputs = node->inputs;
    node->inputs = Value();
    dismantle(inputs, depth + 1);
  } else if (ArrayPtr items = v.array()) {
    ValueArray copy;
    copy.swap(*items);
    for (const Value& item : copy) dismantle(item, depth + 1);
  } else if (DictionaryPtr d = v.dictionary()) {
    Dictionary copy = *d;
    d->clear();
    for (const auto& entry : copy) dismantle(entry.second, depth + 1);
  }
}

}  // namespace
}  // namespace vg

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = [] {
    vg::FuzzGraphNode::staticClass();
    vg::ZVJSONUnarchiver::setClassForClassName(&vg::FuzzGraphNode::staticClass(), QStringLiteral("OldNode"));
    return true;
  }();
  (void)registered;
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  for (const char* prefix : {"", "Fuzz"}) {
    vg::ZVJSONUnarchiver::setClassPrefix(QString::fromLatin1(prefix));
    vg::dismantle(vg::ZVJSONUnarchiver::unarchivedRootObjectFromData(bytes), 0);
    std::vector<vg::Value> dropped;
    dropped.swap(vg::dropped());
    for (const vg::Value& value : dropped) vg::dismantle(value, 0);
  }
  return 0;
}
