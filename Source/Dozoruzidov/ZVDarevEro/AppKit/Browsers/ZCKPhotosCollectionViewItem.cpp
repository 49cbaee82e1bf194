/*
 * Shows one picture over its name as a cell of a thumbnail grid, turns clicks on it into selection
 * and double-click actions, and builds the header strip with its back button and title. The item's
 * root view claims the clicks, places the two subviews and paints the highlight from its own flag,
 * which setSelected copies from the item. The label's colour is remembered once the view has
 * loaded, so that deselecting can put it back.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/ZCKPhotosCollectionViewItem.h"

#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Windows/Window.h"
#include "Dozoruzidov/ZVAppKit/Theme/ZVSystemColors.h"

namespace vg {

VG_DEFINE_CLASS(ZCKPhotoImageView)
VG_DEFINE_CLASS(ZCKPhotosCollectionViewItem)
VG_DEFINE_CLASS(ZCKPhotosHeaderView)

namespace {

// Starts on the top edge just after the first corner; the last arc ends at that same point, so
// closing adds no visible line. The radius should be at most half the shorter side.
void addRoundedRect(GraphicsContext& context, const Rect& r, double radius) {
  const double x0 = r.origin.x, y0 = r.origin.y, x1 = x0 + r.size.width, y1 = y0 + r.size.height;
  context.beginPath();
  context.moveToPoint({x0 + radius, y0});
  context.addArcToPoint({x1, y0}, {x1, y1}, radius);
  context.addArcToPoint({x1, y1}, {x0, y1}, radius);
  context.addArcToPoint({x0, y1}, {x0, y0}, radius);
  context.addArcToPoint({x0, y0}, {x1, y0}, radius);
  context.closePath();
}

// The item's own view: it takes every click inside it (its picture and label are only
// shown), lays out the picture over the label, and paints the selection.
class ZCKPhotosItemView : public View {
  VG_OBJECT(ZCKPhotosItemView, View)

 public:
  bool isFlipped() const override { return true; }
  View* hitTest(Point pointInSuperview) override {
    return View::hitTest(pointInSuperview) ? this : nullptr;
  }
  void resizeSubviewsWithOldSize(Size) override {
    const Size size = bounds().size;
    const double labelHeight = ZCKPhotosCollectionViewItem::LabelHeight;
    if (subviews().size() < 2) return;
    // At the starting 120 by 140 the picture is 112 by 116 (140 - 18 - 6) and ends at y 120,
    // exactly where the label begins (140 - 18 - 2). The clamps keep sizes from going negative in
    // tiny cells.
    subviews()[0]->setFrame({{4, 4}, {std::max(0.0, size.width - 8), std::max(0.0, size.height - labelHeight - 6)}});
    subviews()[1]->setFrame({{2, size.height - labelHeight - 2}, {std::max(0.0, size.width - 4), labelHeight}});
  }
  void drawRect(const Rect&) override {
    if (!selected) return;
    GraphicsContext* context = GraphicsContext::current();
    if (!context) return;
    context->setFillColor(controlAccentColor());
    addRoundedRect(*context, bounds(), ZCKPhotosCollectionViewItem::CornerRadius);
    context->fillPath();
  }
  bool selected = false;
};
VG_DEFINE_CLASS(ZCKPhotosItemView)

}  // namespace

void ZCKPhotosCollectionViewItem::loadView() {
  auto root = make<ZCKPhotosItemView>();
  root->initWithFrame({{0, 0}, {120, 140}});
  m_thumbnail = make<ZCKPhotoImageView>();
  m_thumbnail->initWithFrame({{4, 4}, {112, 112}});
  m_thumbnail->setImageScaling(ImageScaling::ProportionallyUpOrDown);
  m_label = TextField::labelWithString(QString());
  m_label->setSelectable(false);
  m_label->setAlignmentCenter();
  root->addSubview(m_thumbnail.get());
  root->addSubview(m_label.get());
  // Replaces the provisional picture frame above and gives the label its first frame, without
  // waiting for a resize.
  root->resizeSubviewsWithOldSize({});
  setView(root.get());
}

void ZCKPhotosCollectionViewItem::viewDidLoad() { m_defaultTextColor = m_label->textColor(); }

void ZCKPhotosCollectionViewItem::setSelected(bool selected) {
  CollectionViewItem::setSelected(selected);
  // Repaints only on a real change, while the label's colour below is set on every call.
  if (auto* root = dynamic_cast<ZCKPhotosItemView*>(view()); root && root->selected != selected) {
    root->selected = selected;
    root->setNeedsDisplay(true);
  }
  // The accent background takes white text; otherwise the label's own colour.
  if (m_label) m_label->setTextColor(selected ? std::optional<RGBAColor>(RGBAColor{1, 1, 1, 1}) : m_defaultTextColor);
}

void ZCKPhotosCollectionViewItem::mouseDown(Event& event) {
  // Keeps the item alive to the end: handling the click may make the grid drop it, and the last
  // line still passes it as sender.
  Ref<ZCKPhotosCollectionViewItem> hold(this);
  // The grid takes the keyboard on a click, so that actions sent up the chain reach its controller.
  View* grid = view() ? view()->superview() : nullptr;
  if (Window* window = grid ? grid->window() : nullptr) window->makeFirstResponder(grid);
  CollectionViewItem::mouseDown(event);

  // Only a count of exactly two sends the action, so a third quick click doesn't repeat it.
  if (event.clickCount() == 2) Application::shared().sendAction(QStringLiteral("photosItemDoubleClick:"), nullptr, this);
}

Ref<ZCKPhotosHeaderView> ZCKPhotosHeaderView::create(const Rect& frame) {
  auto view = make<ZCKPhotosHeaderView>();
  view->initWithFrame(frame);
  view->m_backButton = Button::buttonWithTitle(QStringLiteral("‹"), QString());
  view->m_backButton->setFrame({{4, 2}, {28, frame.size.height - 4}});
  view->m_title = TextField::labelWithString(QString());
  view->m_title->setSelectable(false);
  // The title starts 4 after the button (4 + 28 + 4 = 36) and leaves 4 at the right: in a strip
  // 270 wide it runs from 36 to 266.
  view->m_title->setFrame({{36, 2}, {std::max(0.0, frame.size.width - 40), frame.size.height - 4}});
  view->m_title->setAutoresizingMask(ViewWidthSizable);
  view->addSubview(view->m_backButton.get());
  view->addSubview(view->m_title.get());
  return view;
}

void ZCKPhotosHeaderView::drawRect(const Rect& dirtyRect) {
  View::drawRect(dirtyRect);
  if (GraphicsContext* context = GraphicsContext::current()) {
    context->setFillColor({0.85, 0.85, 0.85, 1});  // the separator colour
    // The strip is one flat colour, so filling just the dirty part is enough.
    context->fillRect(dirtyRect);
  }
}

}  // namespace vg
