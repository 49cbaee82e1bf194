// What every user of a picture holds: the picture's identifier and the manager that
// resolves it. Handles count their users; they do not keep their manager alive.
#pragma once
#include <atomic>

#include "Platform/Foundation/Runtime.h"

namespace vg {

class ImageFile;
class ImageManager;
class ZVImage;

class ImageHandle : public Object {
  VG_OBJECT(ImageHandle, Object)
 public:
  static Ref<ImageHandle> createWithManager(ImageManager* manager, const QString& imageID);

  QString imageID() const { return m_imageID; }
  Ref<ImageManager> manager() const;
  bool isBundledImage() const { return m_isBundledImage; }
  void setBundledImage(bool bundled) { m_isBundledImage = bundled; }

  void use() { m_users.fetch_add(1, std::memory_order_relaxed); }
  void unuse() { m_users.fetch_sub(1, std::memory_order_relaxed); }
  bool isUsed() const { return m_users.load(std::memory_order_relaxed) > 0; }
  int32_t users() const { return m_users.load(std::memory_order_relaxed); }

  // Forwarded to the manager; empty without one.
  QString path() const;
  QString originalPath() const;
  QString name() const;
  Ref<ZVImage> image() const;
  QString imagePath() const;

  Ref<Object> copy() const override;
  bool isEqual(const Object* other) const override;
  // Equal handles, or both none.
  static bool handlesAreEqual(const ImageHandle* a, const ImageHandle* b) { return a && b ? a->isEqual(b) : a == b; }
  size_t hash() const override;
  QString description() const override;

  bool supportsCoding() const override { return true; }
  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;

 private:
  QString m_imageID;
  WeakRef<ImageManager> m_manager;
  bool m_hasManager = false;
  bool m_isBundledImage = false;
  std::atomic<int32_t> m_users{0};
};

}  // namespace vg
