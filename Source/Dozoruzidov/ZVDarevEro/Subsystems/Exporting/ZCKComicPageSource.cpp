#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"
#include "Dozoruzidov/ZVDarevEro/Model/Drawing/ExportDrawingContext.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVBitmapImageRep.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/Graphics/BitmapImage.h"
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
    page->updateMasterPageElementCache();  // the master page as it is now
    ExportDrawingContext context;
    context.page = page;
    context.settings.useCustomImageDPI = m_customImageDPI > 0;
    context.settings.customImageDPI = m_customImageDPI;
    page->drawPageWithContext(gc, context);
  }
  std::function<void()> pictureDecodingForPage(size_t index, double pixelsPerPoint) override {
    if (index >= pageCount()) return {};
    struct Wanted {
      Ref<BitmapImage> bitmap;
      double scale;
    };
    std::vector<Wanted> wanted;
    for (const auto& element : m_comic.pages()[index]->elements()) {
      auto* image = dynamic_cast<Image*>(element.get());
      if (!image || image->isFiltered()) continue;  // filters decode the whole picture anyway
      Ref<ZVImage> picture = image->image();
      Ref<ZVImageRep> rep = picture ? picture->imageRep() : nullptr;
      if (!rep || !dynamic_cast<ZVBitmapImageRep*>(rep.get())) continue;
      Ref<BitmapImage> bitmap = rep->CGImage();
      if (!bitmap || bitmap->isDecoded()) continue;
      const Size frame = image->size();
      wanted.push_back({bitmap, std::max(frame.width / bitmap->width(), frame.height / bitmap->height()) * pixelsPerPoint});
    }
    if (wanted.empty()) return {};
    return [wanted = std::move(wanted)] {
      for (const Wanted& w : wanted) w.bitmap->reducedCopyForScale(w.scale);
    };
  }

  void setCustomImageDPI(int dpi) override { m_customImageDPI = std::max(0, dpi); }

 private:
  Comic& m_comic;
  int m_customImageDPI = 0;
};

}  // namespace

std::unique_ptr<ZCKPageSource> makeComicPageSource(Comic& comic) { return std::make_unique<ComicPageSource>(comic); }

}  // namespace vg
