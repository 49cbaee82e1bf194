/*
 * Builds and paints one cell of the pages strip: a label along the bottom, an image view above it,
 * and a backing view that draws the selection background and the thumbnail's shadow. The selection
 * state and the default text colour live in the item, and applyLook copies them into the view and
 * label. It runs when the view has loaded and again after either changes, so values set before
 * loading still take effect.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Pages/ZCKPagesCollectionViewAppKitItem.h"

#include "Dozoruzidov/ZVGraphics2DKit/Paths/GraphicsPathZVAdditions.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/Controls/ImageView.h"
#include "Platform/UI/Controls/TextField.h"

namespace vg {

VG_DEFINE_CLASS(ZCKPagesCollectionViewAppKitItem)

namespace {

constexpr double CornerRadius = 6;
constexpr double LabelHeight = 16;
constexpr double Padding = 4;
constexpr RGBAColor AccentColor{0.0, 0.478, 1.0, 1.0};
// The thumbnail's shadow: white 0 at alpha 0.25, blur 1.5, one point down.
constexpr RGBAColor ShadowColor{0, 0, 0, 0.25};
constexpr double ShadowBlur = 1.5;

// The item's view: the rounded selection background, and the thumbnail's shadow drawn
// under the image view.
class PageItemView : public View {
 public:
  bool selected = false;
  WeakRef<ImageView> imageView;

  // The background goes first, then the shadow; the image view is a subview and so paints its
  // picture over both. Without a picture only the background is drawn.
  void drawRect(const Rect&) override {
    GraphicsContext* g = GraphicsContext::current();
    if (!g) return;
    if (selected) {
      g->setFillColor(AccentColor);
      g->addPath(bezierPathWithRoundedRectRadius(bounds(), float(CornerRadius)));
      g->fillPath();
    }
    Ref<ImageView> image = imageView.lock();
    if (!image || !image->image()) return;
    // imageRect is where the scaled picture really lies, so the shadow hugs a narrow page instead
    // of the whole image view.
    const Rect shown = image->convertRectToView(image->imageRect(), this);
    g->saveGState();
    // The sign follows the view's orientation, because down is positive y only in a flipped view.
    // The saved state keeps the shadow from reaching later drawing.
    g->setShadowWithColor(makeSize(0, isFlipped() ? 1 : -1), ShadowBlur, &ShadowColor);
    // An opaque shape is needed to cast the shadow at its full strength.
    g->setFillColor({1, 1, 1, 1});
    g->fillRect(shown);
    g->restoreGState();
  }
};

}  // namespace

ZCKPagesCollectionViewAppKitItem::~ZCKPagesCollectionViewAppKitItem() = default;

Ref<ZCKPagesCollectionViewAppKitItem> ZCKPagesCollectionViewAppKitItem::create() {
  auto item = make<ZCKPagesCollectionViewAppKitItem>();
  // Asking for the view here loads it, so the caller gets an item whose image view and label
  // already exist.
  item->view();
  return item;
}

Ref<Color> ZCKPagesCollectionViewAppKitItem::selectedBackgroundColor() { return Color::fromRGBA(AccentColor); }
Ref<Color> ZCKPagesCollectionViewAppKitItem::selectedTextColor() { return Color::white(); }

void ZCKPagesCollectionViewAppKitItem::loadView() {
  const Rect frame = makeRect(0, 0, 136, 127);
  auto view = make<PageItemView>();
  view->initWithFrame(frame);
  // With the 136 by 127 frame this gives x 4, y 20, width 128 and height 103, which leaves 4
  // points free above the picture and 4 between it and the label.
  m_imageView = ImageView::create(makeRect(Padding, LabelHeight + Padding, frame.size.width - 2 * Padding,
                                           frame.size.height - LabelHeight - 2 * Padding));
  m_imageView->setImageScaling(ImageScaling::ProportionallyUpOrDown);
  m_imageView->setAutoresizingMask(ViewWidthSizable | ViewHeightSizable);
  m_textField = TextField::labelWithString(QString());
  m_textField->setFrame(makeRect(0, 0, frame.size.width, LabelHeight));
  m_textField->setAutoresizingMask(ViewWidthSizable | ViewMaxYMargin);
  m_textField->setAlignmentCenter();
  m_textField->setSelectable(false);
  view->imageView = WeakRef<ImageView>(m_imageView.get());
  view->addSubview(m_imageView.get());
  view->addSubview(m_textField.get());
  setView(view.get());
}

void ZCKPagesCollectionViewAppKitItem::viewDidLoad() { applyLook(); }

void ZCKPagesCollectionViewAppKitItem::setDefaultTextColor(Color* color) {
  m_defaultTextColor = Ref<Color>(color);
  applyLook();
}

void ZCKPagesCollectionViewAppKitItem::setSelected(bool selected) {
  // Compared before the base class stores the new value; afterwards the two would be equal and the
  // look would not be refreshed.
  const bool changed = selected != isSelected();
  CollectionViewItem::setSelected(selected);
  if (changed) applyLook();
}

void ZCKPagesCollectionViewAppKitItem::applyLook() {
  if (!isViewLoaded()) return;
  if (auto* itemView = dynamic_cast<PageItemView*>(view())) {
    itemView->selected = isSelected();
    itemView->setNeedsDisplay(true);
  }
  if (!m_textField) return;
  if (isSelected()) m_textField->setTextColor(selectedTextColor()->rgba());
  else m_textField->setTextColor(m_defaultTextColor ? std::optional<RGBAColor>(m_defaultTextColor->rgba()) : std::nullopt);
}

}  // namespace vg
