/*
 * Keeps the record of one picture file and reads and writes it in archives. A record starts from a
 * full path, from a bare name in the package, or from an archive; the picture itself is attached
 * later and is not archived. The strings and the picture are guarded by one mutex that is not
 * recursive, so a method must not call an accessor while holding it.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageFile.h"

#include <QFileInfo>

#include "Dozoruzidov/ZVDarevEro/Model/Images/ImagePaths.h"
#include "Dozoruzidov/ZVDarevEro/Model/ModelDecoding.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/StringFormat.h"

namespace vg {

VG_DEFINE_CLASS(ImageFile)

namespace {
const QString InPackageKey = QStringLiteral("inPackage"), NameKey = QStringLiteral("name"), PathKey = QStringLiteral("path"),
              IgnoreOrientationKey = QStringLiteral("ignoreImageOrientation"), OriginalPathKey = QStringLiteral("originalPath");
}  // namespace

Ref<ImageFile> ImageFile::createWithPath(const QString& path) {
  auto f = make<ImageFile>();
  f->m_path = path;
  // Goes through the setter, so a temporary path leaves the original path empty. For /a/b/cat.png
  // the name becomes cat.png.
  f->setOriginalPath(path);
  f->m_name = QFileInfo(path).fileName();
  return f;
}

Ref<ImageFile> ImageFile::createWithName(const QString& name) {
  auto f = make<ImageFile>();
  f->m_name = name;
  f->m_inPackage = true;
  return f;
}

ImageFile* ImageFile::substituteImageFile() {
  // Built once, on first call, and held for the rest of the run, so the plain pointer handed out
  // stays valid.
  static Ref<ImageFile> substitute = [] {
    auto f = createWithPath(Bundle::resourcePath() + QStringLiteral("/question-mark.png"));
    f->setImage(ZVImage::createByReferencingFile(f->path()).get());
    return f;
  }();
  return substitute.get();
}

QString ImageFile::originalPath() const {
  std::lock_guard lock(m_mutex);
  return m_originalPath;
}

void ImageFile::setOriginalPath(const QString& path) {
  // Tested before locking, as it needs nothing but the argument.
  if (isTemporaryPath(path)) return;
  std::lock_guard lock(m_mutex);
  m_originalPath = path;
}

QString ImageFile::name() const {
  std::lock_guard lock(m_mutex);
  return m_name;
}

void ImageFile::setName(const QString& name) {
  std::lock_guard lock(m_mutex);
  m_name = name;
}

QString ImageFile::path() const {
  std::lock_guard lock(m_mutex);
  return m_path;
}

void ImageFile::setPath(const QString& path) {
  std::lock_guard lock(m_mutex);
  m_path = path;
}

Ref<ZVImage> ImageFile::image() const {
  std::lock_guard lock(m_mutex);
  return m_image;
}

void ImageFile::setImage(ZVImage* image) {
  std::lock_guard lock(m_mutex);
  m_image = Ref<ZVImage>(image);
}

// Writes the fields directly because the setters would lock the same mutex again. The name is
// kept, so the record can still be told apart.
void ImageFile::markMissing() {
  std::lock_guard lock(m_mutex);
  m_missing = true;
  m_inPackage = false;
  m_path.clear();
  m_originalPath.clear();
}

QString ImageFile::description() const {
  // Each accessor locks for itself, so the values may come from different moments if another
  // thread is writing.
  return stringWithFormat("%@ name: %@ path: %@ originalPath: %@ inPackage: %@", Object::description(), name(), path(),
                          originalPath(), QString::fromUtf8(m_inPackage ? "YES" : "NO"));
}

void ImageFile::encodeWithCoder(Coder& coder) const {
  coder.encodeBoolForKey(m_inPackage, InPackageKey);
  coder.encodeObjectForKey(Value(name()), NameKey);
  coder.encodeObjectForKey(Value(path()), PathKey);
  coder.encodeBoolForKey(m_ignoreImageOrientation, IgnoreOrientationKey);
  coder.encodeObjectForKey(Value(originalPath()), OriginalPathKey);
}

Ref<Object> ImageFile::initWithCoder(Coder& coder) {
  // An absent key gives an empty string silently; a value of another type also gives an empty
  // string but leaves a warning.
  auto stringFor = [&](const QString& key) -> QString {
    Value v = coder.decodeObjectForKey(key);
    if (v.isString()) return v.string();
    if (!v.isNone()) addDecodingWarning(coder, QStringLiteral("Value for '%1' of a picture record is not text; ignored").arg(key));
    return {};
  };
  // The flags keep their defaults when the archive lacks them.
  if (coder.containsValueForKey(InPackageKey)) m_inPackage = coder.decodeBoolForKey(InPackageKey);
  m_name = stringFor(NameKey);
  m_path = stringFor(PathKey);
  if (coder.containsValueForKey(IgnoreOrientationKey)) m_ignoreImageOrientation = coder.decodeBoolForKey(IgnoreOrientationKey);
  QString original = stringFor(OriginalPathKey);
  // The setter filters here too: a temporary original path in the archive is not taken over.
  if (!original.isEmpty()) setOriginalPath(original);
  return Ref<Object>(this);
}

}  // namespace vg
