// A bitmap held in memory, the one representation that can be drawn into.
#pragma once
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVBitmapImageRep.h"

namespace vg {

class BitmapContext;

class ZVMemoryBitmapImageRep : public ZVBitmapImageRep {
  VG_OBJECT(ZVMemoryBitmapImageRep, ZVBitmapImageRep)

 public:
  ZVMemoryBitmapImageRep() = default;
  static Ref<ZVMemoryBitmapImageRep> createWithCGImage(BitmapImage* image);
  // Blank: no image; the pixel size keeps its fractions.
  static Ref<ZVMemoryBitmapImageRep> createWithCGSize(Size size);
  // Decodes the first image of the data; none (with an ERROR log) when it cannot.
  static Ref<ZVMemoryBitmapImageRep> createWithData(const QByteArray& data);

  static QStringList supportedExtensions() { return {}; }

  Ref<BitmapImage> CGImage() override;
  void setCGImage(BitmapImage* image);
  BitmapContext* focusContext() const { return m_focusContext.get(); }
  bool isEmpty() override { return !CGImage(); }
  bool isFocused() const { return bool(m_focusContext); }

  // Drawing into the pixels: makes a bitmap context holding them the calling
  // thread's current context until `unlockFocus`.
  void lockFocus();
  void unlockFocus();

  Ref<ZVImageRep> copyRep() const override;

 private:
  mutable std::mutex m_lock;
  Ref<BitmapImage> m_image;
  Ref<BitmapContext> m_focusContext;
};

}  // namespace vg
