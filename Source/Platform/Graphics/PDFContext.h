// A drawing context that writes a PDF document, one page after another, to a
// file or into memory. Each page's user space has its origin at the media box's
// origin, in points, y growing upwards.
#pragma once
#include <QByteArray>
#include <QString>
#include <memory>

#include "Platform/Graphics/GraphicsContext.h"

class QIODevice;

namespace vg {

class PDFContext : public GraphicsContext {
  VG_OBJECT(PDFContext, GraphicsContext)

 public:
  // None when the media box is empty or the file cannot be created.
  static Ref<PDFContext> createWithFile(const QString& path, const Rect& mediaBox);
  static Ref<PDFContext> createWithData(const Rect& mediaBox);
  // Writes the document to the device as it goes (each page once it ends); the
  // device must outlive the context.
  static Ref<PDFContext> createWithDevice(QIODevice* device, const Rect& mediaBox);
  ~PDFContext() override;

  // Starts a page of the given media box (the context's own when none) with a
  // fresh graphics state; a page still open is ended first.
  void beginPage(const Rect* mediaBox = nullptr);
  void endPage();
  bool isPageOpen() const { return m_pageOpen; }
  // Ends an open page and finishes the document; drawing afterwards does nothing.
  // False when the document could not be written completely.
  bool close();
  bool isClosed() const { return m_closed; }
  // The document written so far (complete after close) for a context made with data.
  const QByteArray& data() const { return *m_data; }

  PDFContext() = default;

 private:
  bool open(cairo_surface_t* surface, const Rect& mediaBox);
  Rect m_mediaBox;
  bool m_pageOpen = false;
  bool m_closed = false;
  bool m_written = false;
  struct DeviceSink;
  std::unique_ptr<DeviceSink> m_sink;  // for a context made with a device
  std::unique_ptr<QByteArray> m_data = std::make_unique<QByteArray>();
};

}  // namespace vg
