// The comic's picture support: who uses a picture, the reconnect pass after reading,
// sizes at the filter resolution, and new image elements dropped on a page or into a panel.
#include <algorithm>

#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageHandle.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/PictureOperations.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDef.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg {

namespace {

// Answers whether a picture is in use, reconnects pictures throughout the comic, and turns a
// picture handle into an image element on a page or in a panel. Both ways of adding work out a
// rectangle first, create the image with the default style, and hand it to addElementToAssembly,
// which registers it and makes the step undoable. The panel variant may instead swap the handle of
// an image already there, and it also settles the stacking order.
Rect centredRect(Size size, Point centre) {
  return {{centre.x - size.width / 2, centre.y - size.height / 2}, size};
}

// Null without a stylesheet, so callers pass on a possibly null style.
StyleDef* defaultImageStyle(const Comic& comic) {
  Stylesheet* sheet = comic.stylesheet();
  return sheet ? sheet->styleWithNameType(StyleNameDefault, Image::staticClass().name()) : nullptr;
}

}  // namespace

// Looks in pages, template pages, the stylesheet and the master page, and stops at the first hit.
// A picture used only by a style still counts as used.
bool Comic::isUsingImage(const Value& handle) const {
  for (const Ref<Page>& page : pages())
    if (page->isUsingImage(handle)) return true;
  for (const Ref<Page>& page : templatePages())
    if (page->isUsingImage(handle)) return true;
  if (stylesheet() && stylesheet()->isUsingImage(handle)) return true;
  return masterPage() && masterPage()->isUsingImage(handle);
}

void Comic::reconnectImages() {
  if (stylesheet()) stylesheet()->reconnectImagesFromComic(this);
  for (const Ref<Page>& page : pages()) page->reconnectImagesFromComic(this);
  for (const Ref<Page>& page : templatePages()) page->reconnectImagesFromComic(this);
  if (masterPage()) masterPage()->reconnectImagesFromComic(this);
}

// The vg:: prefix is needed: without it the name would find this member function and not the free
// one.
Size Comic::convertSizeUsingFilterDPI(Size size) const { return vg::convertSizeUsingFilterDPI(size, filterDPI()); }

Ref<Image> Comic::addImageHandleToPageAtPointResizeImageToFit(ImageHandle* handle, Page* page, Point point,
                                                              bool resizeImageToFit) {
  if (!handle || !page) return nullptr;
  Ref<ZVImage> picture = handle->image();
  Size pictureSize = picture ? picture->size() : Size{};
  Rect pageExtent = page->extent();
  Rect rect = centredRect(pictureSize, point);
  // On a page 900 high, a picture taller than 300 is fitted to a box of that height, while one of
  // exactly 300 keeps its size. Only the size of the fitted rectangle is used, so the image stays
  // centred on the point.
  if (resizeImageToFit && pictureSize.height > pageExtent.size.height / 3) {
    Rect box = centredRect({pictureSize.width, pageExtent.size.height / 3}, point);
    rect = centredRect(ZVFitRectInRect(rect, box, false).size, point);
  }
  // A point near the edge can put the rectangle partly outside the page, so the centre is taken
  // from the adjusted rectangle and not from the point.
  rect = ZVEnsureRectIsInsideRect(rect, pageExtent);
  Ref<Image> image = Image::createWithSizeStyle(rect.size, defaultImageStyle(*this));
  image->setCenter({RectGetMidX(rect), RectGetMidY(rect)});
  image->setImageHandle(handle);
  addElementToAssembly(image.get(), page);
  return image;
}

// The point is ignored, as the image is centred in the panel. Replacing happens only if the panel
// clips exactly one element and it is an Image; otherwise a new image is added even when replace
// is true.
Ref<Image> Comic::addImageHandleToPanelOnPageAtPointReplace(ImageHandle* handle, Panel* panel, Page* page, Point,
                                                            bool replace) {
  if (!handle || !panel || !page) return nullptr;
  std::vector<Element*> clipped = page->imagesClippedByPanel(panel).value_or(std::vector<Element*>{});
  if (replace && clipped.size() == 1)
    if (auto* existing = dynamic_cast<Image*>(clipped.front())) {
      existing->replaceImageHandle(handle);
      return Ref<Image>(existing);
    }
  Rect target = panel->frame();
  // Each side moves in by a fifth if the panel already clips something, then out by 2. A panel of
  // 200 by 100 gives 120 by 60, then 124 by 64; an empty one gives 204 by 104.
  if (!clipped.empty()) target = RectInset(target, target.size.width * 0.2, target.size.height * 0.2);
  target = RectInset(target, -2, -2);
  Ref<ZVImage> picture = handle->image();
  Size size = picture ? picture->size() : Size{};
  // Areas are compared, not sides. For a target of 124 by 64, or 7936, a picture of 100 by 80 is
  // fitted and one of 100 by 70 keeps its size.
  if (size.width * size.height > target.size.width * target.size.height)
    size = ZVFitRectInRect({{0, 0}, size}, target, true).size;
  Ref<Image> image = Image::createWithSizeStyle(size, defaultImageStyle(*this));
  image->setCenter({RectGetMidX(target), RectGetMidY(target)});
  image->setPanel(panel);
  image->setAngle(panel->angle());
  addElementToAssembly(image.get(), page);
  // The image belongs just above both the panel and the last clipped element. With the panel at 2
  // and that element at 5 it moves to 6; if neither has an index it stays where it was added.
  size_t index = page->zOrderIndexOfElement(panel);
  if (!clipped.empty()) {
    size_t last = page->zOrderIndexOfElement(clipped.back());
    if (last != Assembly::NotFound) index = index == Assembly::NotFound ? last : std::max(index, last);
  }
  if (index != Assembly::NotFound) page->moveElementToZOrderIndex(image.get(), index + 1);
  image->setImageHandle(handle);
  return image;
}

}  // namespace vg
