// The image manager's record of one picture file: where it is, its name in the
// document's image folder, whether it lives there, and the picture once loaded.
// Name, path and picture may be read and written from several threads.
#pragma once
#include <mutex>

#include "Platform/Foundation/Runtime.h"

namespace vg {

class ZVImage;

class ImageFile : public Object {
  VG_OBJECT(ImageFile, Object)
 public:
  // A file referred to where it lies: path, original path and name from the path.
  static Ref<ImageFile> createWithPath(const QString& path);
  // A file of the document's image folder: only the name, in the package.
  static Ref<ImageFile> createWithName(const QString& name);
  // The one stand-in record for pictures that cannot be loaded.
  static ImageFile* substituteImageFile();

  QString originalPath() const;
  // Ignores a temporary path, keeping the previous value.
  void setOriginalPath(const QString& path);
  bool inPackage() const { return m_inPackage; }
  void setInPackage(bool in) { m_inPackage = in; }
  bool ignoreImageOrientation() const { return m_ignoreImageOrientation; }
  void setIgnoreImageOrientation(bool ignore) { m_ignoreImageOrientation = ignore; }
  QString name() const;
  void setName(const QString& name);
  QString path() const;
  void setPath(const QString& path);
  Ref<ZVImage> image() const;
  void setImage(ZVImage* image);
  // Set when the record read from a document names no usable file; it loads as the substitute.
  bool isMissing() const { return m_missing; }
  void markMissing();
  QString description() const override;

  bool supportsCoding() const override { return true; }
  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;

 private:
  mutable std::mutex m_mutex;
  QString m_originalPath;
  QString m_name;
  QString m_path;
  Ref<ZVImage> m_image;
  bool m_inPackage = false;
  bool m_ignoreImageOrientation = false;
  bool m_missing = false;
};

}  // namespace vg
