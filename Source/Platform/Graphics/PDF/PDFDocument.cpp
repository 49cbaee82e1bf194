/*
 * Opens the first page of a PDF held in memory through an engine taken from a separately loaded
 * module, and replays that page into a drawing context. Creation keeps the bytes, then the page
 * that reads them, then the boxes and rotation the engine reported. Drawing uses those boxes to
 * clip and to undo the turn the engine applies.
 */
#include "Platform/Graphics/PDF/PDFDocument.h"

#include <QFile>

#include "Platform/Foundation/ProgramModule.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/PDF/PDFEngine.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg {

VG_DEFINE_CLASS(PDFDocument)

PDFEngine* pdfEngine() {
  // Initialised once even when threads race here; a failed load is remembered as null and not
  // tried again.
  static PDFEngine* const engine = [] {
    using Entry = PDFEngine* (*)();
    auto entry = reinterpret_cast<Entry>(programModuleEntry("libvignora-pdf.so", "vgPDFEngine"));
    return entry ? entry() : nullptr;
  }();
  return engine;
}

PDFDocument::~PDFDocument() = default;

Ref<PDFDocument> PDFDocument::createWithData(const QByteArray& data) {
  PDFEngine* engine = pdfEngine();
  if (data.isEmpty() || !engine) return nullptr;
  Ref<PDFDocument> result = make<PDFDocument>();
  result->m_data = data;
  PDFFirstPageInfo info;
  // The page reads m_data's bytes, so the member is set first; it is also declared before the page
  // and so outlives it on destruction.
  result->m_firstPage = engine->openFirstPage(result->m_data.constData(), size_t(result->m_data.size()), &info);
  if (!result->m_firstPage) return nullptr;
  result->m_pageCount = info.pageCount;
  result->m_mediaBox = makeRect(info.mediaBox[0], info.mediaBox[1], info.mediaBox[2], info.mediaBox[3]);
  result->m_cropBox = makeRect(info.cropBox[0], info.cropBox[1], info.cropBox[2], info.cropBox[3]);
  result->m_rotation = info.rotation;
  return result;
}

Ref<PDFDocument> PDFDocument::createWithFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return nullptr;
  return createWithData(file.readAll());
}

void PDFDocument::drawFirstPage(GraphicsContext* context) const {
  cairo_t* cr = context ? context->cairoContext() : nullptr;
  if (!cr || !m_firstPage) return;
  Rect box = RectIntersection(m_cropBox, m_mediaBox);
  if (RectIsEmpty(box)) return;
  std::lock_guard lock(m_renderLock);
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, box.minX(), box.minY(), box.size.width, box.size.height);
  cairo_clip(cr);
  // Poppler draws the page turned by its rotation, its top left corner at the
  // origin and y down; this maps that back to unrotated page space.
  double x1 = m_cropBox.minX(), y1 = m_cropBox.minY(), x2 = m_cropBox.maxX(), y2 = m_cropBox.maxY();
  cairo_matrix_t toPage;
  // With 90, the drawn origin lands on (x1, y1), the bottom left that a clockwise quarter turn
  // brings to the top left.
  switch (m_rotation) {
    case 90: cairo_matrix_init(&toPage, 0, 1, 1, 0, x1, y1); break;
    case 180: cairo_matrix_init(&toPage, -1, 0, 0, 1, x2, y1); break;
    case 270: cairo_matrix_init(&toPage, 0, -1, -1, 0, x2, y2); break;
    default: cairo_matrix_init(&toPage, 1, 0, 0, -1, x1, y2); break;
  }
  cairo_transform(cr, &toPage);
  m_firstPage->render(cr);
  cairo_restore(cr);
}

}  // namespace vg
