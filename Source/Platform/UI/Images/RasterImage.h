// The platform image: a size in points, a flipped flag and representations (bitmaps
// with a resolution, PDF pages that stay vector, or drawing on demand), drawn into the
// current GraphicsContext with an operation and a fraction, and encoded as TIFF.
#pragma once
#include <QByteArray>
#include <functional>
#include <vector>

#include "Platform/Foundation/Runtime.h"
#include "Platform/Graphics/GraphicsContext.h"

class QImage;

namespace vg {

class BitmapImage;
class PDFDocument;

class RasterImageRep : public Object {
  VG_OBJECT(RasterImageRep, Object)

 public:
  // Size in points.
  Size size() const { return m_size; }
  void setSize(Size size) { m_size = size; }
  virtual bool isVector() const { return false; }
  // The PDF data of a vector representation; empty for others.
  virtual QByteArray vectorRepresentation() const { return {}; }
  // Draws the whole representation into the rect of the current context.
  virtual void drawInRect(const Rect&) const {}

  // A representation of image data: PDF data as a vector page, else a decoded bitmap
  // (its resolution from the file). None when the data is neither.
  static Ref<RasterImageRep> createWithData(const QByteArray& data);
  // The same from a regular file (a link to one is followed) of at most the image
  // layer's allocation limit; a pipe or device is never opened, so nothing waits.
  static Ref<RasterImageRep> createWithContentsOfFile(const QString& path);

 protected:
  Size m_size;
};

class BitmapImageRep : public RasterImageRep {
  VG_OBJECT(BitmapImageRep, RasterImageRep)

 public:
  static Ref<BitmapImageRep> create(BitmapImage* bitmap, Size size = {});
  BitmapImage* bitmap() const { return m_bitmap.get(); }
  int pixelsWide() const;
  int pixelsHigh() const;
  // Resolution from pixels and point size: pixels x 72 / points.
  float dpiX() const;
  float dpiY() const;
  // Point size := pixels x 72 / dpi along one axis; values <= 0 are refused (logged),
  // they would make the size infinite or negative.
  bool setDpiX(int dpi);
  bool setDpiY(int dpi);
  void drawInRect(const Rect& rect) const override;

 private:
  Ref<BitmapImage> m_bitmap;
};

class PDFImageRep : public RasterImageRep {
  VG_OBJECT(PDFImageRep, RasterImageRep)

 public:
  static Ref<PDFImageRep> createWithData(const QByteArray& data);
  bool isVector() const override { return true; }
  QByteArray vectorRepresentation() const override;
  void drawInRect(const Rect& rect) const override;

 private:
  Ref<PDFDocument> m_document;
};

// Drawing on demand: the handler draws into the destination rect when the image is drawn.
class DrawingHandlerRep : public RasterImageRep {
  VG_OBJECT(DrawingHandlerRep, RasterImageRep)

 public:
  using Handler = std::function<bool(const Rect& destination)>;
  static Ref<DrawingHandlerRep> create(Size size, Handler handler);
  void drawInRect(const Rect& rect) const override;

 private:
  Handler m_handler;
};

class RasterImage : public Object {
  VG_OBJECT(RasterImage, Object)

 public:
  static Ref<RasterImage> create(Size size);
  static Ref<RasterImage> createWithBitmap(BitmapImage* bitmap, Size size);
  static Ref<RasterImage> createWithData(const QByteArray& data);
  static Ref<RasterImage> createWithContentsOfFile(const QString& path);
  static Ref<RasterImage> createWithRepresentation(RasterImageRep* rep);
  static Ref<RasterImage> createDrawnBy(Size size, bool flipped, DrawingHandlerRep::Handler handler);

  Size size() const { return m_size; }
  void setSize(Size size) { m_size = size; }
  bool isFlipped() const { return m_flipped; }
  void setFlipped(bool flipped) { m_flipped = flipped; }
  const std::vector<Ref<RasterImageRep>>& representations() const { return m_reps; }
  void addRepresentation(RasterImageRep* rep);
  bool isValid() const { return !m_reps.empty() && m_size.width > 0 && m_size.height > 0; }

  // Draws `fromRect` of the image (its whole area when empty) into `rect` of the
  // current context. `respectFlipped`: a flipped current context (y down) shows the
  // image upright.
  void drawInRect(const Rect& rect, const Rect& fromRect, BlendMode operation, double fraction,
                  bool respectFlipped = false, InterpolationQuality quality = InterpolationQuality::Default) const;
  void drawAtPoint(Point point, BlendMode operation, double fraction) const;

  // The image rendered into a bitmap of its size x scale.
  Ref<BitmapImage> bitmapImage(double scale = 1) const;
  QByteArray TIFFRepresentation() const;

 private:
  Size m_size;
  bool m_flipped = false;
  std::vector<Ref<RasterImageRep>> m_reps;
};

}  // namespace vg
