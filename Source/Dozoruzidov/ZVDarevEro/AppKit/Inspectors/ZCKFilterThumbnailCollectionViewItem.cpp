/*
 * Lays out one tile of a collection view, a preview image with a text label below it, and paints a
 * translucent blue fill behind both while the tile is selected. The selected state is pushed from
 * the item into its root view, whose drawing reads it.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKFilterThumbnailCollectionViewItem.h"

#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/Controls/ImageView.h"
#include "Platform/UI/Controls/TextField.h"

namespace vg {

VG_DEFINE_CLASS(ZCKFilterThumbnailCollectionViewItem)

namespace {

// The item's view: a highlight behind the preview while selected.
class ZCKFilterThumbnailView : public View {
 public:
  bool selected = false;
  bool isFlipped() const override { return true; }
  void drawRect(const Rect&) override {
    if (!selected) return;
    GraphicsContext* gc = GraphicsContext::current();
    gc->setFillColor({0.25, 0.5, 0.95, 0.35});
    gc->fillRect(bounds());
  }
};

}  // namespace

void ZCKFilterThumbnailCollectionViewItem::loadView() {
  auto root = make<ZCKFilterThumbnailView>();
  root->initWithFrame({{0, 0}, {Width, Height}});
  // With the 72 by 88 tile, the 64-point image starts at x = 4 and spans y 2 to 66, and the label
  // takes y 68 to 88.
  m_imageView = ImageView::create({{(Width - ImageSide) / 2, 2}, {ImageSide, ImageSide}});
  m_imageView->setImageScaling(ImageScaling::ProportionallyDown);
  root->addSubview(m_imageView.get());
  m_textField = TextField::labelWithString(QString());
  m_textField->setFrame({{2, ImageSide + 4}, {Width - 4, Height - ImageSide - 4}});
  root->addSubview(m_textField.get());
  setView(root.get());
}

void ZCKFilterThumbnailCollectionViewItem::setSelected(bool selected) {
  CollectionViewItem::setSelected(selected);
  // The fill is drawn from the view's own flag, so the flag is set before the redraw is requested.
  if (auto* root = dynamic_cast<ZCKFilterThumbnailView*>(view())) {
    root->selected = selected;
    root->setNeedsDisplay(true);
  }
}

}  // namespace vg
