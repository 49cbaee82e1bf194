// The PDF module: Poppler behind the program's PDF engine interface.
#include <climits>
#include <poppler.h>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page.h>

#include "Platform/Graphics/PDF/PDFEngine.h"

namespace vg {
namespace {

// Stored as origin and size, not as two corners.
void setBox(double box[4], const poppler::rectf& r) {
  box[0] = r.x(), box[1] = r.y(), box[2] = r.width(), box[3] = r.height();
}

int rotationOf(poppler::page::orientation_enum orientation) {
  switch (orientation) {
    case poppler::page::landscape: return 90;
    case poppler::page::upside_down: return 180;
    case poppler::page::seascape: return 270;
    default: return 0;
  }
}

// Holds one reference to each object and drops them from the page back to the bytes. Members may
// still be null when opening stopped halfway, hence the tests.
class PopplerFirstPage final : public PDFFirstPage {
 public:
  ~PopplerFirstPage() override {
    if (page) g_object_unref(page);
    if (document) g_object_unref(document);
    if (bytes) g_bytes_unref(bytes);
  }
  void render(cairo_t* cr) override { poppler_page_render(page, cr); }

  GBytes* bytes = nullptr;
  PopplerDocument* document = nullptr;
  PopplerPage* page = nullptr;
};

class PopplerEngine final : public PDFEngine {
 public:
  std::unique_ptr<PDFFirstPage> openFirstPage(const char* data, size_t size, PDFFirstPageInfo* info) override {
    // load_from_raw_data takes an int length, so larger input is turned away before the cast
    // below.
    if (!data || size == 0 || size > size_t(INT_MAX)) return nullptr;
    // Boxes and rotation of page 1.
    {
      // The document is opened twice: here through the C++ interface for boxes and rotation, then
      // through the GLib one, which can draw to Cairo. This copy is closed at the end of the
      // block.
      std::unique_ptr<poppler::document> document(poppler::document::load_from_raw_data(data, int(size)));
      if (!document || document->is_locked() || document->pages() < 1) return nullptr;
      std::unique_ptr<poppler::page> page(document->create_page(0));
      if (!page) return nullptr;
      // Filled in before the second opening, so info may have changed even when null is returned.
      info->pageCount = document->pages();
      setBox(info->mediaBox, page->page_rect(poppler::media_box));
      setBox(info->cropBox, page->page_rect(poppler::crop_box));
      info->rotation = rotationOf(page->orientation());
    }
    // Rendering through Cairo.
    auto first = std::make_unique<PopplerFirstPage>();
    // The bytes are not copied, so the caller's data must outlive the returned page.
    first->bytes = g_bytes_new_static(data, size);
    GError* error = nullptr;
    first->document = poppler_document_new_from_bytes(first->bytes, nullptr, &error);
    if (error) g_error_free(error);
    if (!first->document || poppler_document_get_n_pages(first->document) < 1) return nullptr;
    first->page = poppler_document_get_page(first->document, 0);
    // Returning early destroys first, which releases the document and bytes already taken.
    if (!first->page) return nullptr;
    return first;
  }
};

}  // namespace
}  // namespace vg

extern "C" __attribute__((visibility("default"))) vg::PDFEngine* vgPDFEngine() {
  static vg::PopplerEngine engine;
  return &engine;
}
