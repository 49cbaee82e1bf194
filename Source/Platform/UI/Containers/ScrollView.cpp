/*
 * Keeps the clip view's bounds, two Qt scroll bars and the rulers in step. A wheel turn or a moved
 * bar becomes a new clip origin, and the clip view reports the change back through
 * reflectScrolledClipView, which sets the bars and repaints the rulers on show. Layout changes go
 * through tile, which ends with the same refresh. Flags in the bar's wrapper and in the scroll
 * view stop this circle from feeding itself. initWithFrame creates the clip view, so it must run
 * before a document view is set. Rulers look up the visible rectangle when they draw.
 */
#include "Platform/UI/Containers/ScrollView.h"

#include <QApplication>
#include <QHash>
#include <cmath>

#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/UI/Containers/ScrollBarWidget.h"
#include "Platform/UI/Controls/Control.h"
#include "Platform/UI/Events/Event.h"

namespace vg {

VG_DEFINE_CLASS(ScrollView)
VG_DEFINE_CLASS(RulerView)

namespace {

constexpr double ScrollerWidth = 15;
constexpr int ScrollerSteps = 1;  // the Qt scroll bar counts whole points

// The clip view of a scroll view: tells the document of each scroll (the base class
// tells the scroll view).
class ScrollClipView : public ClipView {
 public:
  void setBounds(const Rect& bounds) override {
    // Compared before the base call, which replaces the old bounds; afterwards there would be
    // nothing left to compare with.
    const bool moved = bounds.origin != this->bounds().origin || bounds.size != this->bounds().size;
    ClipView::setBounds(bounds);  // the scroll view reflects a move
    if (!moved) return;
    if (auto* document = dynamic_cast<ScrollingDocument*>(documentView())) document->documentVisibleRectDidChange();
  }
};

// A Qt scroll bar as a control; its value is the scroll position in points.
class Scroller : public Control {
 public:
  bool vertical = true;
  std::function<void(double)> moved;
  int minimum = 0, maximum = 0, page = 0, position = 0;

  bool isOpaque() const override { return true; }  // its scroll bar paints every pixel

  void setRange(int max, int pageStep, int value) {
    // A document smaller than the clip view gives a negative max, which becomes 0 and pins the
    // value at 0.
    max = std::max(0, max), value = std::clamp(value, 0, max);
    if (max == maximum && pageStep == page && value == position) return;  // each scroll asks again
    maximum = max, page = pageStep, position = value;
    updateWidget();
  }

 protected:
  QWidget* makeControlWidget() override {
    auto* bar = new ScrollBarWidget(vertical ? Qt::Vertical : Qt::Horizontal);
    QObject::connect(bar, &QScrollBar::valueChanged, [this](int value) {
      // Setting a new range can make Qt clamp the bar's value and emit valueChanged. With the bar
      // at 400 and a new range of 0 to 100 for position 50, Qt first reports 100; without
      // m_updating the document would jump there.
      if (m_updating || value == position) return;
      // Stored before moved runs, so that when the scroll comes back through setRange with the
      // same numbers it stops at the early return.
      position = value;
      if (moved) moved(value);
    });
    return bar;
  }
  void updateWidget() override {
    auto* bar = static_cast<QScrollBar*>(controlWidget());
    // Until the widget exists, the fields alone hold the range and position.
    if (!bar) return;
    m_updating = true;
    bar->setRange(minimum, maximum);
    // Qt gets a page of at least one point, even when the clip view has no height or width.
    bar->setPageStep(std::max(1, page));
    bar->setSingleStep(ScrollerSteps * 10);
    bar->setValue(position);
    m_updating = false;
  }

 private:
  bool m_updating = false;
};

Ref<Scroller> makeScroller(bool vertical) {
  auto scroller = make<Scroller>();
  // Must be set before the widget is made, because makeControlWidget reads it to choose the bar's
  // orientation.
  scroller->vertical = vertical;
  // The length of 100 only lasts until tile places the scroller; the width is the one that tile
  // reserves.
  scroller->initWithFrame(makeRect(0, 0, vertical ? ScrollerWidth : 100, vertical ? 100 : ScrollerWidth));
  return scroller;
}

}  // namespace

ScrollView::ScrollView() = default;
ScrollView::~ScrollView() = default;

Ref<ScrollView> ScrollView::create(const Rect& frame) {
  auto view = make<ScrollView>();
  view->initWithFrame(frame);
  return view;
}

void ScrollView::initWithFrame(const Rect& frame) {
  View::initWithFrame(frame);
  auto clip = make<ScrollClipView>();
  clip->initWithFrame(bounds());
  m_clip = clip;
  addSubview(m_clip.get());
  for (bool vertical : {true, false}) {
    Ref<Scroller> scroller = makeScroller(vertical);
    // Held weakly because the scroll view owns the scroller: a strong reference in the callback
    // would form a cycle and keep both alive.
    WeakRef<ScrollView> weak(this);
    scroller->moved = [weak, vertical](double value) {
      if (Ref<ScrollView> s = weak.lock()) s->scrollerMoved(vertical, value);
    };
    (vertical ? m_vScroller : m_hScroller) = scroller;
  }
  tile();
}

void ScrollView::setDocumentView(View* view) {
  m_clip->setDocumentView(view);
  tile();
}

void ScrollView::setHasVerticalScroller(bool has) {
  m_hasVertical = has;
  tile();
}

void ScrollView::setHasHorizontalScroller(bool has) {
  m_hasHorizontal = has;
  tile();
}

void ScrollView::setHorizontalRulerView(RulerView* ruler) { replaceRuler(m_hRuler, ruler); }
void ScrollView::setVerticalRulerView(RulerView* ruler) { replaceRuler(m_vRuler, ruler); }

void ScrollView::replaceRuler(Ref<RulerView>& slot, RulerView* ruler) {
  // Setting the ruler already in the slot leaves it in the view tree. A null ruler empties the
  // slot, and tile then gives its room back to the clip view.
  if (slot && slot.get() != ruler) slot->removeFromSuperview();
  slot = Ref<RulerView>(ruler);
  if (ruler) ruler->setScrollView(this);
  tile();
}

View* ScrollView::verticalScroller() const { return m_vScroller.get(); }
View* ScrollView::horizontalScroller() const { return m_hScroller.get(); }

void ScrollView::setRulersVisible(bool visible) {
  m_rulersVisible = visible;
  tile();
}

void ScrollView::resizeSubviewsWithOldSize(Size) { tile(); }

// Takes the scrollers' and rulers' thickness off the bounds and gives the clip view the rest. In
// 400 by 300 with a vertical scroller and an 18 point horizontal ruler, the clip view is 385 by
// 282 at the origin, the ruler lies above it at y 282, and the scroller runs the full 300 at x
// 385.
void ScrollView::tile() {
  if (!m_clip) return;
  const Rect b = bounds();
  const double right = m_hasVertical ? ScrollerWidth : 0;
  const double bottom = m_hasHorizontal ? ScrollerWidth : 0;
  const double top = m_rulersVisible && m_hRuler ? m_hRuler->requiredThickness() : 0;
  const double left = m_rulersVisible && m_vRuler ? m_vRuler->requiredThickness() : 0;
  const double clipWidth = std::max(0.0, b.size.width - left - right);
  const double clipHeight = std::max(0.0, b.size.height - top - bottom);
  // y up: the horizontal scroller at the bottom, the horizontal ruler at the top.
  m_clip->setFrame(makeRect(left, bottom, clipWidth, clipHeight));
  // Views not shown leave the view tree but stay alive through the members that hold them, so they
  // can be placed again later.
  auto place = [this](View* view, bool shown, const Rect& frame) {
    if (!view) return;
    if (!shown) {
      if (view->superview()) view->removeFromSuperview();
      return;
    }
    view->setFrame(frame);
    if (view->superview() != this) addSubview(view);
  };
  place(m_vScroller.get(), m_hasVertical, makeRect(b.size.width - right, bottom, right, clipHeight + top));
  place(m_hScroller.get(), m_hasHorizontal, makeRect(0, 0, b.size.width - right, bottom));
  place(m_hRuler.get(), m_rulersVisible && m_hRuler, makeRect(left, bottom + clipHeight, clipWidth, top));
  place(m_vRuler.get(), m_rulersVisible && m_vRuler, makeRect(0, bottom, left, clipHeight));
  m_clip->scrollToPoint(m_clip->bounds().origin);
  // The bars' ranges depend on the clip view's size as well as its origin, so they are refreshed
  // even when the origin stays put.
  reflectScrolledClipView(*m_clip);
  // The clip view tells the document only when its bounds change; this call also covers a layout
  // that leaves them as they were.
  if (auto* document = dynamic_cast<ScrollingDocument*>(documentView())) document->documentVisibleRectDidChange();
}

// The scrollers count points of the clip view, where the document view's frame lies (a
// zoomed document's bounds are scaled against it).
void ScrollView::reflectScrolledClipView(ClipView&) {
  View* document = documentView();
  // Without a document the bars keep their last range. m_reflecting turns away a nested call while
  // the bars are being set.
  if (!document || m_reflecting) return;
  m_reflecting = true;
  const Rect visible = m_clip->bounds();
  const Rect doc = document->frame();
  // The casts hold because initWithFrame fills both members from makeScroller.
  auto* v = static_cast<Scroller*>(m_vScroller.get());
  auto* h = static_cast<Scroller*>(m_hScroller.get());
  // The vertical scroller counts from the top of the document.
  const double fromTop = m_clip->isFlipped() ? visible.origin.y - doc.origin.y : RectGetMaxY(doc) - RectGetMaxY(visible);
  const double page = m_verticalPageScroll > 0 ? std::min(m_verticalPageScroll, visible.size.height) : visible.size.height;
  // In an unflipped document 1000 high at y 0, with 300 visible from y 600, the range is 700 and
  // the position 1000 - 900 = 100.
  v->setRange(int(std::lround(doc.size.height - visible.size.height)), int(std::lround(page)), int(std::lround(fromTop)));
  h->setRange(int(std::lround(doc.size.width - visible.size.width)), int(visible.size.width),
              int(std::lround(visible.origin.x - doc.origin.x)));
  if (m_hRuler && m_hRuler->superview()) m_hRuler->setNeedsDisplay(true);
  if (m_vRuler && m_vRuler->superview()) m_vRuler->setNeedsDisplay(true);
  m_reflecting = false;
}

void ScrollView::setVerticalPageScroll(double amount) {
  // Negative and non-finite amounts become 0, which stands for the visible height.
  const double page = std::isfinite(amount) ? std::max(0.0, amount) : 0;
  if (page == m_verticalPageScroll) return;
  m_verticalPageScroll = page;
  if (m_clip) reflectScrolledClipView(*m_clip);
}

// Reverses the sums in reflectScrolledClipView: for that same 1000 point document, value 100 gives
// y 1000 - 100 - 300 = 600. The other axis keeps its origin.
void ScrollView::scrollerMoved(bool vertical, double value) {
  View* document = documentView();
  if (!document) return;
  Point origin = m_clip->bounds().origin;
  const Rect doc = document->frame();
  if (vertical) {
    origin.y = m_clip->isFlipped() ? doc.origin.y + value : RectGetMaxY(doc) - value - m_clip->bounds().size.height;
  } else {
    origin.x = doc.origin.x + value;
  }
  m_clip->scrollToPoint(origin);
}

void ScrollView::scrollWheel(Event& event) {
  View* document = documentView();
  if (!document) return View::scrollWheel(event);
  // A notch of the wheel scrolls the platform's number of lines.
  const double scale = event.hasPreciseScrollingDeltas() ? 1 : m_lineScroll * QApplication::wheelScrollLines();
  Point origin = m_clip->bounds().origin;
  origin.x -= event.scrollingDeltaX() * scale;
  // A wheel turned away from the user (positive delta) shows what is above.
  origin.y += (document->isFlipped() ? -1 : 1) * event.scrollingDeltaY() * scale;
  m_clip->scrollToPoint(origin);
}

// ---- Rulers --------------------------------------------------------------------------

namespace {
QHash<QString, RulerView::Unit>& registeredUnits() {
  // Built on first use, so units can be registered during static initialisation, whatever the
  // order.
  static QHash<QString, RulerView::Unit> units;
  return units;
}
}  // namespace

void RulerView::registerUnitWithName(const QString& name, const QString& abbreviation, double unitToPointsConversionFactor,
                                     const std::vector<double>& stepUpCycle, const std::vector<double>& stepDownCycle) {
  // Registering a name again replaces its unit.
  registeredUnits().insert(name, {abbreviation, unitToPointsConversionFactor, stepUpCycle, stepDownCycle});
}

const RulerView::Unit* RulerView::registeredUnitWithName(const QString& name) {
  auto it = registeredUnits().constFind(name);
  // Points into the table, so don't keep it across a later registration, which may move or
  // overwrite the entry.
  return it == registeredUnits().constEnd() ? nullptr : &it.value();
}

Ref<RulerView> RulerView::create(ScrollView* scrollView, Orientation orientation) {
  auto ruler = make<RulerView>();
  ruler->initWithScrollView(scrollView, orientation);
  return ruler;
}

void RulerView::initWithScrollView(ScrollView* scrollView, Orientation orientation) {
  m_orientation = orientation;
  m_scrollView = WeakRef<ScrollView>(scrollView);
  initWithFrame(orientation == Orientation::Horizontal ? makeRect(0, 0, 100, m_thickness) : makeRect(0, 0, m_thickness, 100));
}

void RulerView::drawRect(const Rect& dirtyRect) {
  drawHashMarksAndLabelsInRect(dirtyRect);
  drawMarkersInRect(dirtyRect);
}

void RulerView::mouseDown(Event& event) {
  // Only a client view that also implements RulerViewClient gets the press; with no client, the
  // cast yields null and the base class handles it.
  if (auto* client = dynamic_cast<RulerViewClient*>(clientView())) client->rulerViewHandleMouseDown(*this, event);
  else View::mouseDown(event);
}

void RulerView::drawHashMarksAndLabelsInRect(const Rect&) {
  GraphicsContext* g = GraphicsContext::current();
  if (!g) return;
  const Rect b = bounds();
  g->setRGBFillColor(0.93, 0.93, 0.93, 1);
  g->fillRect(b);
  Ref<ScrollView> scroll = m_scrollView.lock();
  // Without a scroll view the marks count from 0.
  const Rect visible = scroll ? scroll->documentVisibleRect() : Rect{};
  const bool horizontal = m_orientation == Orientation::Horizontal;
  const double start = horizontal ? visible.origin.x : visible.origin.y;
  const double length = horizontal ? b.size.width : b.size.height;
  g->setRGBFillColor(0.4, 0.4, 0.4, 1);
  // A mark every 10 document units, longer every 50.
  for (double unit = std::ceil(start / 10) * 10; unit - start <= length; unit += 10) {
    const double at = unit - start;
    const double mark = std::fmod(std::abs(unit), 50) < 0.5 ? m_thickness * 0.6 : m_thickness * 0.3;
    if (horizontal) g->fillRect(makeRect(b.origin.x + at, b.size.height - mark, 1, mark));
    else g->fillRect(makeRect(b.size.width - mark, b.origin.y + at, mark, 1));
  }
  // A line along the edge that touches the clip view: the bottom of a horizontal ruler, since
  // rulers are flipped, and the right of a vertical one.
  g->setRGBFillColor(0.6, 0.6, 0.6, 1);
  if (horizontal) g->fillRect(makeRect(b.origin.x, b.size.height - 1, b.size.width, 1));
  else g->fillRect(makeRect(b.size.width - 1, b.origin.y, 1, b.size.height));
}

}  // namespace vg
