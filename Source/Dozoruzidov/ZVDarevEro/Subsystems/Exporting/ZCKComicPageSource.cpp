#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/Exporting/Imaging/ZCKPageImager.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVFileBitmapImageRep.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVLayeredBitmapImageRep.h"
#include "Platform/Graphics/BitmapImage.h"
#include "ZCKExporter.h"

namespace vg {

namespace {

// The pictures of a page's image elements, with the frames they are drawn in.
template <class Visit>
void forEachPictureOfPage(Page& page, const Visit& visit) {
  for (const auto& element : page.elements()) {
    auto* image = dynamic_cast<Image*>(element.get());
    if (!image) continue;
    Ref<ZVImage> picture = image->image();
    if (Ref<ZVImageRep> rep = picture ? picture->imageRep() : nullptr) visit(*image, rep);
  }
}

// Pages drawn by the page imager, as the other renderers of pages draw them.
class ComicPageSource : public ZCKPageSource {
 public:
  explicit ComicPageSource(Comic& comic) : m_comic(comic), m_imager(comic.pageRect(), &comic) {
    m_imager.setHighRes(true);
  }
  size_t pageCount() const override { return m_comic.pages().size(); }
  Size pageSize() const override { return m_comic.pageFormat() ? m_comic.pageFormat()->size() : Size{612, 792}; }
  void drawPage(size_t index, GraphicsContext& gc) override {
    if (index >= pageCount()) return;
    Ref<Page> page = m_comic.pages()[index];
    // The exporter prepares the pixels beneath: white for JPEG, clear otherwise.
    m_imager.drawPage(gc, page.get(), true);
  }
  // An export holds the pictures of a few pages at a time.
  std::function<void()> lettingGoOfPage(size_t index) override {
    if (index >= pageCount()) return {};
    Page& page = *m_comic.pages()[index];
    std::vector<ZVImageCacheEntryPtr> decoded;
    forEachPictureOfPage(page, [&](Image&, const Ref<ZVImageRep>& rep) {
      if (ZVImageCacheEntryPtr entry = ZVImageRep::cachedImageWithKey(rep->URL())) decoded.push_back(std::move(entry));
      rep->purge();
    });
    page.purge();
    if (decoded.empty()) return {};
    return [decoded = std::move(decoded)]() mutable { decoded.clear(); };
  }
  std::function<void()> pictureDecodingForPage(size_t index, double pixelsPerPoint) override {
    if (index >= pageCount()) return {};
    struct Wanted {
      Ref<ZVImageRep> rep;     // a file's picture, opened and decoded on the worker
      Ref<BitmapImage> bitmap;  // or pixels already at hand
      Size frame;
    };
    std::vector<Wanted> wanted;
    forEachPictureOfPage(*m_comic.pages()[index], [&](Image& image, const Ref<ZVImageRep>& rep) {
      if (image.isFiltered()) return;  // filters decode the whole picture anyway
      const bool file = dynamic_cast<ZVFileBitmapImageRep*>(rep.get()) && !dynamic_cast<ZVLayeredBitmapImageRep*>(rep.get());
      if (file) {
        wanted.push_back({rep, nullptr, image.size()});
      } else if (dynamic_cast<ZVBitmapImageRep*>(rep.get())) {
        if (Ref<BitmapImage> bitmap = rep->CGImage(); bitmap && !bitmap->isDecoded())
          wanted.push_back({nullptr, bitmap, image.size()});
      }
    });
    if (wanted.empty()) return {};
    return [wanted = std::move(wanted), pixelsPerPoint] {
      for (const Wanted& w : wanted) {
        // A file's picture caches what it opens, where drawing the page finds it.
        Ref<BitmapImage> bitmap = w.rep ? w.rep->CGImage() : w.bitmap;
        if (!bitmap || bitmap->isDecoded() || bitmap->width() < 1 || bitmap->height() < 1) continue;
        bitmap->reducedCopyForScale(std::max(w.frame.width / bitmap->width(), w.frame.height / bitmap->height()) *
                                    pixelsPerPoint);
      }
    };
  }

  void setCustomImageDPI(int dpi) override { m_imager.setCustomImageDPI(dpi); }

 private:
  Comic& m_comic;
  ZCKPageImager m_imager;
};

}  // namespace

std::unique_ptr<ZCKPageSource> makeComicPageSource(Comic& comic) { return std::make_unique<ComicPageSource>(comic); }

}  // namespace vg
