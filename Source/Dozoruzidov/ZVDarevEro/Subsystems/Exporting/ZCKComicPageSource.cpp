#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"
#include "Dozoruzidov/ZVDarevEro/Model/Drawing/ExportDrawingContext.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "ZCKExporter.h"

namespace vg {

namespace {

class ComicPageSource : public ZCKPageSource {
 public:
  explicit ComicPageSource(Comic& comic) : m_comic(comic) {}
  size_t pageCount() const override { return m_comic.pages().size(); }
  Size pageSize() const override { return m_comic.pageFormat() ? m_comic.pageFormat()->size() : Size{612, 792}; }
  void drawPage(size_t index, GraphicsContext& gc) override {
    if (index >= pageCount()) return;
    Page* page = m_comic.pages()[index].get();
    ExportDrawingContext context;
    context.page = page;
    page->drawPageWithContext(gc, context);
  }

 private:
  Comic& m_comic;
};

}  // namespace

std::unique_ptr<ZCKPageSource> makeComicPageSource(Comic& comic) { return std::make_unique<ComicPageSource>(comic); }

}  // namespace vg
