// Poppler behind the program's PDF reading, in a module loaded on first use: its
// libraries cost launch more than any other the program needs.
#pragma once
#include <cairo.h>
#include <cstddef>
#include <memory>

namespace vg {

// Page 1 of a PDF: the document's page count, the page's boxes in page space (points,
// y up) and its rotation, 0, 90, 180 or 270 degrees clockwise.
struct PDFFirstPageInfo {
  int pageCount = 0;
  double mediaBox[4] = {0, 0, 0, 0};  // x, y, width, height
  double cropBox[4] = {0, 0, 0, 0};
  int rotation = 0;
};

class PDFFirstPage {
 public:
  virtual ~PDFFirstPage() = default;
  // Draws the page turned by its rotation, top left corner at the origin, y down. One
  // call at a time.
  virtual void render(cairo_t* cr) = 0;
};

class PDFEngine {
 public:
  virtual ~PDFEngine() = default;
  // Page 1 of the PDF in the bytes, which must outlive the page; none when they are no
  // readable PDF, a locked one or one without pages.
  virtual std::unique_ptr<PDFFirstPage> openFirstPage(const char* data, size_t size, PDFFirstPageInfo* info) = 0;
};

// The module's engine, loaded once; none, with a log line, when it cannot be loaded.
PDFEngine* pdfEngine();

}  // namespace vg

// The module's one entry point.
extern "C" vg::PDFEngine* vgPDFEngine();
