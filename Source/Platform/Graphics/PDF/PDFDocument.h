// A PDF document read from bytes in memory, for showing its first page: boxes,
// rotation, and drawing the page into a drawing context (vector into vector).
#pragma once
#include <QByteArray>
#include <memory>
#include <mutex>

#include "Platform/Foundation/Geometry.h"
#include "Platform/Foundation/Runtime.h"

namespace vg {

class GraphicsContext;
class PDFFirstPage;

class PDFDocument : public Object {
  VG_OBJECT(PDFDocument, Object)

 public:
  // None when the bytes are no readable PDF or it has no page.
  static Ref<PDFDocument> createWithData(const QByteArray& data);
  // Reads the file whole; none as above or when it cannot be read.
  static Ref<PDFDocument> createWithFile(const QString& path);

  int pageCount() const { return m_pageCount; }
  const QByteArray& data() const { return m_data; }
  // Page 1's boxes in page space (points, y up) and its rotation, 0, 90, 180 or 270
  // degrees clockwise.
  Rect mediaBox() const { return m_mediaBox; }
  Rect cropBox() const { return m_cropBox; }
  int rotation() const { return m_rotation; }

  // Draws page 1 in page space into the context's current user space, clipped to
  // crop box and media box; nothing of the page's rotation is applied.
  void drawFirstPage(GraphicsContext* context) const;

  PDFDocument() = default;
  ~PDFDocument() override;

 private:
  QByteArray m_data;  // read by the page as long as it lives
  std::unique_ptr<PDFFirstPage> m_firstPage;
  mutable std::mutex m_renderLock;  // a document renders one page at a time
  int m_pageCount = 0;
  Rect m_mediaBox, m_cropBox;
  int m_rotation = 0;
};

}  // namespace vg
