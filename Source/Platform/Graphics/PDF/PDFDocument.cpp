#include "Platform/Graphics/PDF/PDFDocument.h"

#include <QFile>
#include <cairo.h>
#include <poppler.h>

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page.h>

#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg {

VG_DEFINE_CLASS(PDFDocument)

struct PDFDocument::Handles {
  GBytes* bytes = nullptr;
  PopplerDocument* document = nullptr;
  PopplerPage* firstPage = nullptr;
  ~Handles() {
    if (firstPage) g_object_unref(firstPage);
    if (document) g_object_unref(document);
    if (bytes) g_bytes_unref(bytes);
  }
};

PDFDocument::~PDFDocument() = default;

namespace {

Rect toRect(const poppler::rectf& r) { return makeRect(r.x(), r.y(), r.width(), r.height()); }

int rotationOf(poppler::page::orientation_enum orientation) {
  switch (orientation) {
    case poppler::page::landscape: return 90;
    case poppler::page::upside_down: return 180;
    case poppler::page::seascape: return 270;
    default: return 0;
  }
}

}  // namespace

Ref<PDFDocument> PDFDocument::createWithData(const QByteArray& data) {
  if (data.isEmpty()) return nullptr;
  Ref<PDFDocument> result = make<PDFDocument>();
  result->m_data = data;
  // Boxes and rotation of page 1.
  {
    std::unique_ptr<poppler::document> document(
        poppler::document::load_from_raw_data(result->m_data.constData(), int(result->m_data.size())));
    if (!document || document->is_locked() || document->pages() < 1) return nullptr;
    std::unique_ptr<poppler::page> page(document->create_page(0));
    if (!page) return nullptr;
    result->m_pageCount = document->pages();
    result->m_mediaBox = toRect(page->page_rect(poppler::media_box));
    result->m_cropBox = toRect(page->page_rect(poppler::crop_box));
    result->m_rotation = rotationOf(page->orientation());
  }
  // Rendering through Cairo.
  auto handles = std::make_unique<Handles>();
  handles->bytes = g_bytes_new_static(result->m_data.constData(), size_t(result->m_data.size()));
  GError* error = nullptr;
  handles->document = poppler_document_new_from_bytes(handles->bytes, nullptr, &error);
  if (error) g_error_free(error);
  if (!handles->document || poppler_document_get_n_pages(handles->document) < 1) return nullptr;
  handles->firstPage = poppler_document_get_page(handles->document, 0);
  if (!handles->firstPage) return nullptr;
  result->m_handles = std::move(handles);
  return result;
}

Ref<PDFDocument> PDFDocument::createWithFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return nullptr;
  return createWithData(file.readAll());
}

void PDFDocument::drawFirstPage(GraphicsContext* context) const {
  cairo_t* cr = context ? context->cairoContext() : nullptr;
  if (!cr || !m_handles) return;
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
  switch (m_rotation) {
    case 90: cairo_matrix_init(&toPage, 0, 1, 1, 0, x1, y1); break;
    case 180: cairo_matrix_init(&toPage, -1, 0, 0, 1, x2, y1); break;
    case 270: cairo_matrix_init(&toPage, 0, -1, -1, 0, x2, y2); break;
    default: cairo_matrix_init(&toPage, 1, 0, 0, -1, x1, y2); break;
  }
  cairo_transform(cr, &toPage);
  poppler_page_render(m_handles->firstPage, cr);
  cairo_restore(cr);
}

}  // namespace vg
