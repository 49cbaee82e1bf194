// The image value of the graphics kit: one representation (a file decoded lazily,
// a bitmap in memory, a layered bitmap package or the first page of a PDF), the
// size rule, drawing with options, drawing into the image, derived copies and
// encodings. Writing and file conversion are in ZVImage+Writing.cpp and
// ZVImage+FileConversion.cpp; tinting, sampling and trimming in ZVImage+Pixels.cpp.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "Platform/Foundation/Runtime.h"
#include "Platform/Foundation/Geometry.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImageDrawingOptions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImageRep.h"

namespace vg {

class BitmapImage;
class Color;
class Error;
class ZVGradient;

class ZVImage : public Object {
  VG_OBJECT(ZVImage, Object)

 public:
  ZVImage() = default;

  // Creation. Each answers none where the initialiser fails.
  static Ref<ZVImage> imageNamed(const QString& name);
  static Ref<ZVImage> imageWithCGImage(BitmapImage* image);
  // A representation that refers to the file without reading it; none when no
  // representation class accepts the path.
  static Ref<ZVImage> createByReferencingURL(const QString& path);
  static Ref<ZVImage> createByReferencingFile(const QString& path) { return createByReferencingURL(path); }
  // The same, then the stored size := the pixel size (which loads the file).
  static Ref<ZVImage> createWithContentsOfURL(const QString& path);
  static Ref<ZVImage> createWithContentsOfFile(const QString& path) { return createWithContentsOfURL(path); }
  // A blank image of that size; the first lockFocus gives it a memory bitmap.
  static Ref<ZVImage> createWithCGSize(Size size);
  static Ref<ZVImage> createWithCGImage(BitmapImage* image);
  // PDF data into a PDF representation, other data decoded into a memory bitmap.
  static Ref<ZVImage> createWithData(const QByteArray& data);

  // Two-phase forms of the above, on a fresh instance.
  Ref<ZVImage> initByReferencingURL(const QString& path);
  Ref<ZVImage> initWithContentsOfURL(const QString& path);
  Ref<ZVImage> initWithCGSize(Size size);
  Ref<ZVImage> initWithCGImage(BitmapImage* image);
  Ref<ZVImage> initWithData(const QByteArray& data);

  // Class queries.
  static QStringList supportedExtensions();
  static bool isImageURL(const QString& path);
  static bool isImageFile(const QString& path) { return isImageURL(path); }
  static bool isPDFData(const QByteArray& data);
  static bool autoFlip(const ZVImageDrawingOptions&) { return false; }

  // Queries, forwarded to the representation.
  bool isJPEG() const;
  bool isValid() const;
  bool isVector() const;
  int64_t orientation() const;
  Size pointSize() const;
  QString URL() const;
  // The representation's pixel size once known, else the stored size.
  Size size() const;
  void setSize(Size size) { m_size = size; }
  bool isFlipped() const { return m_flipped; }
  void setFlipped(bool flipped) { m_flipped = flipped; }
  Ref<ZVImageRep> imageRep() const;
  void setImageRep(ZVImageRep* rep);

  // Drawing into the calling thread's current graphics context.
  void drawInRect(const Rect& rect, const ZVImageDrawingOptions& options = {}) const;
  void drawInRectFromRect(const Rect& rect, const Rect& fromRect, const ZVImageDrawingOptions& options = {}) const;
  void drawAtPoint(Point point, const ZVImageDrawingOptions& options = {}) const;
  void drawInRectOperationFraction(const Rect& rect, int operation, double fraction) const;
  void tileWithRect(const Rect& rect, const ZVImageDrawingOptions& options = {}) const;

  // Drawing into the image: the calling thread draws into a memory bitmap of it
  // between the two calls. Images smaller than 1 x 1 ignore both.
  void lockFocus();
  void unlockFocus();

  // Derived copies.
  Ref<Object> copy() const override;
  Ref<ZVImage> copyImage() const;
  Ref<ZVImage> compressedCopy() const;
  // The receiver when its orientation is 1 or less, else the pixels turned upright.
  Ref<ZVImage> normalizedImage();

  // Encodings.
  Ref<BitmapImage> CGImage() const;
  QByteArray PNGRepresentation() const;
  QByteArray JPEGRepresentation() const;
  QByteArray TIFFRepresentation() const;
  QByteArray representationWithTypeCompressionQuality(const QString& type, double quality) const;
  // PDF data of a vector image, PNG data otherwise.
  QByteArray bestRepresentation() const;
  Ref<ZVImageRep> vectorImageRep() const;

  // Upkeep.
  void purge();
  void updateOrientation(int64_t orientation);

  // Writing (ZVImage+Writing.cpp). A DPI of 0 is derived from the image. Every write
  // goes to a new file renamed into place, `atomically` or not: a file of another name
  // (a hard link) is never rewritten, and a failed write leaves the path as it was.
  bool writeToFile(const QString& path, bool atomically, double dpi, double compressionQuality, Ref<Error>* error);
  bool writeToFile(const QString& path, bool atomically, double dpi, Ref<Error>* error) {
    return writeToFile(path, atomically, dpi, 1.0, error);
  }
  bool writeToFile(const QString& path, bool atomically, Ref<Error>* error) { return writeToFile(path, atomically, 0, error); }
  bool writeToFile(const QString& path) { return writeToFile(path, true, nullptr); }

  // File conversion (ZVImage+FileConversion.cpp).
  static bool fileNeedsConversion(const QString& path);
  static QString convertFileAtPath(const QString& path);
  static bool isEPSFile(const QString& path);
  static QString convertEPSFileAtPath(const QString& path);
  static QString convertICNSFileAtPath(const QString& path);
  // A free name for the file in the folder, reserved by creating it exclusively.
  static QString safeFileNameForFileInFolder(const QString& file, const QString& folder);
  static bool EPSSupportIsBroken() { return true; }

  // Pixels (ZVImage+Pixels.cpp): colour of one pixel (y from the top), the used
  // area (pixels, origin at the top left), sub-images and colour-space copies.
  // Transparent black outside the image or where nothing is drawn.
  Ref<Color> colorAtXY(double x, double y) const;
  Ref<Color> averageColor() const;
  Ref<ZVImage> subimageFromRect(const Rect& rect) const;
  Rect usedArea() const;
  Rect usedAreaFromCandidate(const Rect& candidate) const;
  Ref<ZVImage> imageByTrimmingTransparentBorders() const;
  Ref<ZVImage> grayscaleImage();
  Ref<ZVImage> rgbImage();

  // Tinting (ZVImage+Tinting.cpp): a copy of the pixel size darkened by a
  // half-transparent colour or gradient, keeping the receiver's alpha.
  Ref<ZVImage> colorizeWithColor(const Color* color) const;
  Ref<ZVImage> colorizeWithGradient(const ZVGradient* gradient) const;

  QString description() const override;
  bool supportsCoding() const override { return true; }
  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;

  // The representation classes in the order they are asked to open a path.
  struct RepFactory {
    const Class* cls;
    bool (*canInitWithURL)(const QString& path);
    QStringList (*supportedExtensions)();
    Ref<ZVImageRep> (*initByReferencingURL)(const QString& path);
  };
  static const std::vector<RepFactory>& imageRepFactories();

 private:
  template <class F> void drawWithOptions(const ZVImageDrawingOptions& options, F&& draw) const;

  mutable std::mutex m_repLock;
  Ref<ZVImageRep> m_imageRep;
  Size m_size;
  bool m_flipped = false;
};

}  // namespace vg
