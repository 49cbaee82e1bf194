// The first page of a PDF as a vector image. The open document lives in the
// decoded-image cache; a PDF made from data keeps its bytes, so it reopens after
// the cache let it go.
#pragma once
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImageRep.h"

namespace vg {

class GraphicsContext;

class ZVPDFImageRep : public ZVImageRep {
  VG_OBJECT(ZVPDFImageRep, ZVImageRep)

 public:
  ZVPDFImageRep() = default;
  ~ZVPDFImageRep() override;

  static bool canInitWithURL(const QString& path);
  static QStringList supportedExtensions();

  Ref<ZVPDFImageRep> initByReferencingURL(const QString& path);
  Ref<ZVPDFImageRep> initWithContentsOfURL(const QString& path);
  // A document in memory under a unique key; none when it has no readable page.
  static Ref<ZVPDFImageRep> createWithData(const QByteArray& data);

  QString URL() const override;
  Ref<PDFDocument> pdfDocument();
  void setPDFDocument(PDFDocument* document);

  Size pixelSize() override;
  Size pointSize() override { return pixelSize(); }
  bool isVector() const override { return true; }
  bool isEmpty() override { return !pdfDocument(); }

  void drawInRect(const Rect& rect, const ZVImageDrawingOptions& options) override;
  void drawInRectInContext(const Rect& rect, GraphicsContext* context);
  Ref<BitmapImage> CGImage() override;
  QByteArray PDFRepresentation() override;
  Ref<ZVImageRep> copyRep() const override;
  void purge() override;

  QString description() const override;
  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;

 private:
  Ref<PDFDocument> loadImage();

  mutable std::mutex m_lock;
  QString m_URL;
  QByteArray m_data;  // the document's bytes when it was made from data
};

}  // namespace vg
