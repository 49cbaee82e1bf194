/*
 * Writes PDF pages through a Cairo PDF surface whose bytes go to a file, a byte array or a device.
 * A creation function checks the box, sets up the destination and hands the surface to open; pages
 * then begin and end in turn, each with its own size and base transform. Closing ends the last
 * page, finishes the surface and settles whether the output is complete, combining Cairo's status
 * with the device's write failures.
 */
#include "Platform/Graphics/PDFContext.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <QFile>
#include <QIODevice>

#include "Platform/Graphics/GraphicsLog.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg {

VG_DEFINE_CLASS(PDFContext)

struct PDFContext::DeviceSink {
  QIODevice* device;  // not owned
  bool failed;
};

namespace {

cairo_status_t appendToData(void* closure, const unsigned char* bytes, unsigned int length) {
  static_cast<QByteArray*>(closure)->append(reinterpret_cast<const char*>(bytes), qsizetype(length));
  return CAIRO_STATUS_SUCCESS;
}

// Default space of a page: points from the media box's origin, y upwards.
AffineTransform pageBase(const Rect& box) {
  // For a box at (10, 20) sized 100 x 200, y = 20 maps to 200, the bottom edge in Cairo's downward
  // space, and y = 220 maps to 0.
  return AffineTransformMake(1, 0, 0, -1, -box.minX(), box.maxY());
}

bool usableBox(const Rect& box) {
  // Negative sizes are turned round first; the finite test also rejects NaN.
  Rect r = RectStandardize(box);
  return !RectIsEmpty(r) && std::isfinite(r.size.width) && std::isfinite(r.size.height) && r.size.width <= 14400 &&
         r.size.height <= 14400;
}

}  // namespace

Ref<PDFContext> PDFContext::createWithFile(const QString& path, const Rect& mediaBox) {
  if (!usableBox(mediaBox)) return nullptr;
  Rect box = RectStandardize(mediaBox);
  cairo_surface_t* surface =
      cairo_pdf_surface_create(QFile::encodeName(path).constData(), box.size.width, box.size.height);
  Ref<PDFContext> context = make<PDFContext>();
  if (!context->open(surface, box)) return nullptr;
  return context;
}

Ref<PDFContext> PDFContext::createWithData(const Rect& mediaBox) {
  if (!usableBox(mediaBox)) return nullptr;
  Rect box = RectStandardize(mediaBox);
  Ref<PDFContext> context = make<PDFContext>();
  // The array sits on the heap, so its address given to Cairo stays fixed as long as the context
  // lives.
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(appendToData, context->m_data.get(), box.size.width, box.size.height);
  if (!context->open(surface, box)) return nullptr;
  return context;
}

Ref<PDFContext> PDFContext::createWithDevice(QIODevice* device, const Rect& mediaBox) {
  if (!device || !device->isWritable() || !usableBox(mediaBox)) return nullptr;
  Rect box = RectStandardize(mediaBox);
  Ref<PDFContext> context = make<PDFContext>();
  context->m_sink = std::make_unique<DeviceSink>(DeviceSink{device, false});
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(
      [](void* closure, const unsigned char* bytes, unsigned int length) {
        auto* sink = static_cast<DeviceSink*>(closure);
        // After one short write nothing more is sent, so later bytes never follow a gap.
        if (!sink->failed)
          sink->failed = sink->device->write(reinterpret_cast<const char*>(bytes), qint64(length)) != qint64(length);
        return sink->failed ? CAIRO_STATUS_WRITE_ERROR : CAIRO_STATUS_SUCCESS;
      },
      context->m_sink.get(), box.size.width, box.size.height);
  if (!context->open(surface, box)) return nullptr;
  return context;
}

bool PDFContext::open(cairo_surface_t* surface, const Rect& mediaBox) {
  m_mediaBox = mediaBox;
  if (!attachSurface(surface, pageBase(mediaBox))) return false;
  // The surface writes its file lazily; make a failure to create it visible now.
  return cairo_surface_status(this->surface()) == CAIRO_STATUS_SUCCESS;
}

// Finishing here, not in the base class, matters because the sink and the byte array are gone by
// the time the base destructor runs.
PDFContext::~PDFContext() { close(); }

void PDFContext::beginPage(const Rect* mediaBox) {
  if (m_closed || !surface()) return;
  if (m_pageOpen) endPage();
  Rect box = m_mediaBox;
  if (mediaBox) {
    if (usableBox(*mediaBox)) box = RectStandardize(*mediaBox);
    else graphicsLogWarning(QStringLiteral("Unusable page media box ignored"));
  }
  // Cairo takes a new page size only before anything is drawn on the page.
  cairo_pdf_surface_set_size(surface(), box.size.width, box.size.height);
  resetState(pageBase(box));
  m_pageOpen = true;
}

void PDFContext::endPage() {
  if (!m_pageOpen || m_closed) return;
  cairo_show_page(cairoContext());
  m_pageOpen = false;
}

bool PDFContext::close() {
  if (m_closed) return m_written;
  // Must come before m_closed is set, since endPage does nothing on a closed context.
  endPage();
  if (surface()) {
    // Drawing that Cairo refused leaves the pages incomplete: the document is not written.
    if (cairo_status(cairoContext()) != CAIRO_STATUS_SUCCESS)
      graphicsLogWarning(QStringLiteral("PDF drawing failed: %1").arg(QString::fromUtf8(cairo_status_to_string(cairo_status(cairoContext())))));
    bool drew = !drawingFailed();
    cairo_surface_finish(surface());
    // The sink is read after finishing, because that is when Cairo writes its last bytes.
    m_written = drew && cairo_surface_status(surface()) == CAIRO_STATUS_SUCCESS && !(m_sink && m_sink->failed);
  }
  releaseCairo();
  m_closed = true;
  return m_written;
}

}  // namespace vg
