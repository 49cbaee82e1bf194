/*
 * Builds a thumbnail's view in code and keeps its plate and text colours in step with the
 * selection. Changes to colours or selection go through applySelection, which stores the resulting
 * colours and requests a redraw; the item's view reads them back from the item when it draws.
 * Changes made before the view is loaded are only stored, and viewDidLoad applies them.
 */
#include "Dozoruzidov/ZVAppKit/ImageWells/ZVCollectionViewItem.h"

#include "Dozoruzidov/ZVAppKit/ImageBrowser/ZVCellLabelDrawing.h"
#include "Dozoruzidov/ZVAppKit/Theme/ZVSystemColors.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVColorAdditions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/GraphicsPathZVAdditions.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/ParagraphStyle.h"
#include "Platform/UI/Controls/ImageView.h"

namespace vg {

VG_DEFINE_CLASS(ZVCollectionViewItem)

namespace {

constexpr double LabelHeight = 16;
constexpr double Inset = 4;
constexpr RGBAColor SystemLabelColor{0, 0, 0, 0.85};

// The item's view: the rounded plate and the label under the image view.
class ZVThumbnailItemView : public View {
 public:
  // Weak, because the item holds this view and a strong reference back would keep both alive
  // forever. Drawing stops when the item is gone.
  WeakRef<ZVCollectionViewItem> item;
  bool isFlipped() const override { return true; }
  void drawRect(const Rect&) override {
    Ref<ZVCollectionViewItem> owner = item.lock();
    GraphicsContext* gc = GraphicsContext::current();
    if (!owner || !gc) return;
    // An unselected item has a plate with alpha 0, so no path is built for it.
    if (owner->plateColor().alpha > 0) {
      gc->setFillColor(owner->plateColor());
      gc->beginPath();
      gc->addPath(bezierPathWithRoundedRectRadius(bounds(), 8));
      gc->fillPath();
    }
    if (!owner->isLabelled()) return;
    static const Ref<Font> font = Font::systemFontOfSize(10);
    static const Ref<ParagraphStyle> centred = [] {
      auto style = make<MutableParagraphStyle>();
      style->setAlignment(TextAlignment::Center);
      style->setLineBreakMode(LineBreakMode::ByTruncatingTail);
      return Ref<ParagraphStyle>(style);
    }();
    Attributes attributes;
    attributes.set(FontAttributeName, Value(font));
    attributes.set(ParagraphStyleAttributeName, Value(centred));
    attributes.set(ForegroundColorAttributeName, Value(Color::fromRGBA(owner->textColor())));
    const Rect b = bounds();
    // At the initial labelled size of 80 by 96 the label covers y 78 to 94 and x 4 to 76, leaving
    // 2 below it.
    zvDrawLabel(owner->label(), attributes,
                {{b.origin.x + Inset, b.origin.y + b.size.height - LabelHeight - 2}, {b.size.width - 2 * Inset, LabelHeight}});
  }
};

}  // namespace

ZVCollectionViewItem::ZVCollectionViewItem() = default;
ZVCollectionViewItem::~ZVCollectionViewItem() = default;

Ref<ZVCollectionViewItem> ZVCollectionViewItem::create(bool labelled) {
  auto item = make<ZVCollectionViewItem>();
  item->m_labelled = labelled;
  return item;
}

void ZVCollectionViewItem::loadView() {
  auto view = make<ZVThumbnailItemView>();
  // The label's 16 points are added below the 80 point square, so m_labelled must be set before
  // the view loads, as create does.
  view->initWithFrame({{0, 0}, {80, m_labelled ? 80 + LabelHeight : 80}});
  view->item = WeakRef<ZVCollectionViewItem>(this);
  m_imageView = ImageView::create({{Inset, Inset}, {80 - 2 * Inset, 80 - 2 * Inset}});
  m_imageView->setImageScaling(ImageScaling::ProportionallyUpOrDown);
  // The image view grows with the item while its margins stay fixed. In a labelled item it ends at
  // y 76 of 96, and the 20 points below remain free for the label.
  m_imageView->setAutoresizingMask(ViewWidthSizable | ViewHeightSizable);
  view->addSubview(m_imageView.get());
  setView(view.get());
}

void ZVCollectionViewItem::viewDidLoad() {
  // The plate's colours start from the accent and its contrast.
  if (!m_selectionColor) m_selectionColor = Color::fromRGBA(controlAccentColor());
  // Relies on the line before: the selection colour is certain to exist here. A text colour set
  // earlier is kept.
  if (!m_selectionTextColor) m_selectionTextColor = monoContrastColor(*m_selectionColor);
  applySelection();
}

ImageView* ZVCollectionViewItem::imageView() {
  // Asking for the view loads it if needed, and loadView is what creates the image view.
  view();
  return m_imageView.get();
}

void ZVCollectionViewItem::setLabel(const QString& label) {
  m_label = label;
  if (isViewLoaded()) view()->setNeedsDisplay(true);
}

void ZVCollectionViewItem::setSelectionColor(Color* color) {
  // Keeps a copy, so later changes to the caller's colour object do not reach the item.
  m_selectionColor = color ? dynamicCast<Color>(color->copy()) : nullptr;
  if (isViewLoaded()) applySelection();
}

void ZVCollectionViewItem::setSelectionTextColor(Color* color) {
  m_selectionTextColor = color ? dynamicCast<Color>(color->copy()) : nullptr;
  if (isViewLoaded()) applySelection();
}

void ZVCollectionViewItem::setSelected(bool selected) {
  CollectionViewItem::setSelected(selected);
  // applySelection asks for the view, so calling it earlier would force loading just to record a
  // selection.
  if (isViewLoaded()) applySelection();
}

void ZVCollectionViewItem::applySelection() {
  if (isSelected()) {
    m_plate = m_selectionColor ? m_selectionColor->rgba() : controlAccentColor();
    m_textColor = m_selectionTextColor ? monoContrastColor(*m_selectionTextColor)->rgba() : SystemLabelColor;
  } else {
    m_plate = {0, 0, 0, 0};
    m_textColor = SystemLabelColor;
  }
  view()->setNeedsDisplay(true);
}

}  // namespace vg
