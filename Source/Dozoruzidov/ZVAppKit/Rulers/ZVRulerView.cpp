/*
 * Draws a ruler whose marks follow the zoom and page layout of a client view, or of the scroll
 * view's document when no client is set. invalidateHashMarks derives the scale; each draw then
 * lays out marks and labels for the dirty range, page by page, and paints them. Layout also
 * records the finest tick spacing as the snap interval. Markers hold locations in document
 * coordinates and are converted when drawn, while the echo lines are kept in ruler coordinates.
 * Label text is laid out once and cached, and units come from a registry shared by all rulers.
 */
#include "Dozoruzidov/ZVAppKit/Rulers/ZVRulerView.h"

#include <QHash>
#include <algorithm>
#include <cmath>

#include "Dozoruzidov/ZVAppKit/Rulers/ZVRulerMarkerImages.h"
#include "Dozoruzidov/ZVAppKit/Theme/ZVSystemColors.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/LayoutManager.h"
#include "Platform/Text/ParagraphStyle.h"
#include "Platform/Text/TextTab.h"
#include "Platform/Text/TextContainer.h"
#include "Platform/Text/TextStorage.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Events/EventSource.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

VG_DEFINE_CLASS(ZVRulerView)
VG_DEFINE_CLASS(ZVRulerMarker)

namespace {

// Both minimums are in ruler pixels, after zoom, so the unit step between labels or ticks widens
// as the document shrinks.
constexpr double MinimumLabelSpacing = 60;
constexpr double MinimumTickSpacing = 6;

QHash<QString, ZVUnit>& unitRegistry() {
  static QHash<QString, ZVUnit> registry = [] {
    QHash<QString, ZVUnit> units;
    units.reserve(4);
    return units;
  }();
  return registry;
}

// The units every ruler knows, registered once before the first is looked up.
void registerStandardUnits() {
  // The static's initialiser runs once, on the first lookup. registerZVUnitWithName must not look
  // up a unit itself, or it would enter this initialiser again. A unit registered earlier under
  // one of these names is replaced.
  static const bool done = [] {
    ZVRulerView::registerZVUnitWithName(QStringLiteral("Inches"), QStringLiteral("in"), 72, {2}, {0.5f});
    // An inch is 72 points and 2.54 cm, so a centimetre is 72 / 2.54 = 28.346 points and a
    // millimetre a tenth of that.
    ZVRulerView::registerZVUnitWithName(QStringLiteral("Centimeters"), QStringLiteral("cm"), 28.3464567f, {2}, {0.5f, 0.2f});
    ZVRulerView::registerZVUnitWithName(QStringLiteral("Points"), QStringLiteral("pt"), 1, {10}, {0.5f});
    ZVRulerView::registerZVUnitWithName(QStringLiteral("Picas"), QStringLiteral("pc"), 12, {10}, {0.5f});
    ZVRulerView::registerZVUnitWithName(QStringLiteral("Millimeters"), QStringLiteral("mm"), 2.83464567f, {10}, {0.5f, 0.2f});
    return true;
  }();
  (void)done;
}

// The originX argument is the distance from the image's left edge to the spot that marks the
// location; imageRectInRuler subtracts it. Half the 9 point width centres the image on the
// location.
Ref<ZVRulerMarker> makeMarker(ZVRulerView* ruler, const QString& image, double location, double originX) {
  auto marker = make<ZVRulerMarker>();
  marker->initWithRulerView(ruler, location, image, {originX, 0});
  return marker;
}

constexpr double MarkerImageWidth = ZVRulerMarkerImageSize;

}  // namespace

// One label's text stack: the storage holds the characters, the manager lays them out and the
// container bounds them. The destructor detaches the manager that laidOutLabel attached, before
// the references are released.
struct ZVRulerView::LaidOutLabel {
  Ref<TextStorage> storage;
  Ref<LayoutManager> manager;
  Ref<TextContainer> container;
  ~LaidOutLabel() {
    if (storage && manager) storage->removeLayoutManager(manager.get());
  }
};

ZVRulerView::ZVRulerView() = default;
ZVRulerView::~ZVRulerView() = default;

// Returns a cached layout, or builds one. Reaching 256 entries empties the whole cache, so the
// reference holds only until the next call and must be used before it. The key is the text alone,
// so an entry keeps the container width of the orientation it was built under.
const ZVRulerView::LaidOutLabel& ZVRulerView::laidOutLabel(const QString& text) {
  if (auto found = m_laidOutLabels.constFind(text); found != m_laidOutLabels.constEnd()) return **found;
  if (m_laidOutLabels.size() >= 256) m_laidOutLabels.clear();
  if (!m_labelFont) m_labelFont = Font::systemFontOfSize(9);
  auto label = std::make_shared<LaidOutLabel>();
  Attributes attributes;
  attributes.set(FontAttributeName, Value(m_labelFont));
  label->storage = TextStorage::withString(text, attributes);
  label->manager = make<LayoutManager>();
  // A vertical ruler's container is only 9 wide, so the digits of a number wrap into a column. The
  // padding is set to 0 below because it would eat into that width.
  const double width = orientation() == ZVRulerOrientation::Horizontal ? 100 : 9;
  label->container = TextContainer::withSize({width, 100});
  label->container->setLineFragmentPadding(0);
  label->storage->addLayoutManager(label->manager);
  label->manager->addTextContainer(label->container);
  return *m_laidOutLabels.insert(text, label).value();
}

Ref<ZVRulerView> ZVRulerView::create(ZVRulerOrientation orientation, ScrollView* scrollView) {
  auto ruler = make<ZVRulerView>();
  ruler->setRuleThickness(RuleThickness);
  ruler->initWithScrollView(scrollView, orientation);
  return ruler;
}

void ZVRulerView::registerZVUnitWithName(const QString& name, const QString& abbreviation, float unitToPointsConversionFactor,
                                         const std::vector<float>& stepUpCycle, const std::vector<float>& stepDownCycle) {
  // The unit goes into two registries: this class reads its own through unitNamed, and RulerView
  // is given the same unit in doubles.
  unitRegistry().insert(name, {abbreviation, unitToPointsConversionFactor, stepUpCycle, stepDownCycle});
  RulerView::registerUnitWithName(name, abbreviation, double(unitToPointsConversionFactor),
                                  std::vector<double>(stepUpCycle.begin(), stepUpCycle.end()),
                                  std::vector<double>(stepDownCycle.begin(), stepDownCycle.end()));
}

// Null for an unknown name. The pointer leads into the registry, so don't keep it across another
// registration.
const ZVUnit* ZVRulerView::unitNamed(const QString& name) {
  registerStandardUnits();
  auto it = unitRegistry().constFind(name);
  return it == unitRegistry().constEnd() ? nullptr : &it.value();
}

// The name isn't checked here; selectedUnit falls back to inches when it is unknown.
void ZVRulerView::setMeasurementUnits(const QString& name) {
  m_units = name;
  setNeedsDisplay(true);
}

const ZVUnit& ZVRulerView::selectedUnit() const {
  if (const ZVUnit* unit = unitNamed(m_units)) return *unit;
  // The lookup above has already registered the standard units, so this one finds its entry.
  return *unitNamed(QStringLiteral("Inches"));
}

void ZVRulerView::setClientView(View* view) {
  RulerView::setClientView(view);
  invalidateHashMarks();
}

View* ZVRulerView::documentView() const {
  if (View* client = clientView()) return client;
  ScrollView* scroll = scrollView();
  return scroll ? scroll->documentView() : nullptr;
}

// The scale is frame size over bounds size along the ruler: a frame 1200 wide over bounds 600 wide
// gives 2. It has to be called after a zoom, since drawing reads the stored scale. Without a
// document, or with empty bounds, the last scale stays.
void ZVRulerView::invalidateHashMarks() {
  if (View* doc = documentView()) {
    const Rect frame = doc->frame(), bounds = doc->bounds();
    const bool horizontal = orientation() == ZVRulerOrientation::Horizontal;
    const double f = horizontal ? frame.size.width : frame.size.height;
    const double b = horizontal ? bounds.size.width : bounds.size.height;
    if (b > 0) m_scaleFactor = float(f / b);
  }
  setNeedsDisplay(true);
}

void ZVRulerView::setCenteredOrigin(bool centered) {
  if (centered == m_centeredOrigin) return;
  m_centeredOrigin = centered;
  setNeedsDisplay(true);
}

void ZVRulerView::setMarkers(std::vector<Ref<ZVRulerMarker>> markers) {
  m_markers = std::move(markers);
  // A marker that already has a ruler keeps it; only unattached ones are adopted.
  for (const Ref<ZVRulerMarker>& marker : m_markers)
    if (!marker->ruler()) marker->rulerView = WeakRef<ZVRulerView>(this);
  if (m_markers.empty()) setReservedThicknessForMarkers(0);
  setNeedsDisplay(true);
}

// A negative location stands for no line: (-1, 40) adds one, (40, 55) moves it and (55, -1)
// removes it. The old line is found by exact comparison, so pass the same value that added it.
void ZVRulerView::moveRulerlineFromLocation(double oldLocation, double newLocation) {
  const bool horizontal = orientation() == ZVRulerOrientation::Horizontal;
  auto lineRect = [&](double at) {
    // Lines are drawn one wide at the floored location; the repainted strip adds one on each side,
    // so 40.6 draws 40 to 41 and repaints 39 to 42.
    return horizontal ? Rect{{std::floor(at) - 1, 0}, {3, RuleThickness}} : Rect{{0, std::floor(at) - 1}, {RuleThickness, 3}};
  };
  if (oldLocation >= 0) {
    auto it = std::find(m_rulerlines.begin(), m_rulerlines.end(), oldLocation);
    if (it != m_rulerlines.end()) m_rulerlines.erase(it);
    setNeedsDisplayInRect(lineRect(oldLocation));
  }
  if (newLocation >= 0) {
    m_rulerlines.push_back(newLocation);
    setNeedsDisplayInRect(lineRect(newLocation));
  }
}

void ZVRulerMarker::initWithRulerView(ZVRulerView* ruler, double location, const QString& image, Point imageOrigin) {
  rulerView = WeakRef<ZVRulerView>(ruler);
  markerLocation = location;
  imageName = image;
  // Only the x part is kept; on a vertical ruler it serves as the offset down the ruler.
  imageOriginX = imageOrigin.x;
}

ZVRulerView* ZVRulerMarker::ruler() const { return rulerView.lock().get(); }

// The location is converted on both axes and the one along the ruler is used. A location that
// lands at 150 with a centred image starts at 145.5. The other coordinate sets the image against
// the far edge, where the ticks stand. A marker without a ruler gives an empty rect, which
// drawRect skips.
Rect ZVRulerMarker::imageRectInRuler() const {
  ZVRulerView* on = ruler();
  if (!on) return {};
  const bool horizontal = on->orientation() == ZVRulerOrientation::Horizontal;
  View* doc = on->documentView();
  const Point at = doc ? on->convertPointFromView({markerLocation, markerLocation}, doc) : Point{};
  const double p = (horizontal ? at.x : at.y) - imageOriginX;
  const double edge = ZVRulerView::RuleThickness - ZVRulerMarkerImageSize;
  return horizontal ? Rect{{p, edge}, {ZVRulerMarkerImageSize, ZVRulerMarkerImageSize}}
                    : Rect{{edge, p}, {ZVRulerMarkerImageSize, ZVRulerMarkerImageSize}};
}

void ZVRulerMarker::drawRect(const Rect& rect) const {
  GraphicsContext* gc = GraphicsContext::current();
  RasterImage* image = ZVRulerMarkerImage(imageName);
  const Rect r = imageRectInRuler();
  if (!gc || !image || RectIsEmpty(r) || !RectIntersectsRect(r, rect)) return;
  // The ruler is flipped: the image is drawn upright from its bottom-left corner.
  gc->saveGState();
  gc->translateCTM(r.origin.x, r.origin.y + r.size.height);
  gc->scaleCTM(1, -1);
  image->drawInRect({{0, 0}, r.size}, Rect{}, BlendMode::Normal, 1);
  gc->restoreGState();
}

Ref<ZVRulerMarker> ZVRulerView::leftTabMarkerWithRulerView(ZVRulerView* ruler, double location) {
  return makeMarker(ruler, QStringLiteral("RulerTabLeft"), location, 4);
}
Ref<ZVRulerMarker> ZVRulerView::rightTabMarkerWithRulerView(ZVRulerView* ruler, double location) {
  // 9 - 4 = 5, the mirror of the left tab's 4.
  return makeMarker(ruler, QStringLiteral("RulerTabRight"), location, MarkerImageWidth - 4);
}
Ref<ZVRulerMarker> ZVRulerView::centerTabMarkerWithRulerView(ZVRulerView* ruler, double location) {
  return makeMarker(ruler, QStringLiteral("RulerTabCenter"), location, MarkerImageWidth * 0.5);
}
Ref<ZVRulerMarker> ZVRulerView::decimalTabMarkerWithRulerView(ZVRulerView* ruler, double location) {
  return makeMarker(ruler, QStringLiteral("RulerTabDecimal"), location, MarkerImageWidth * 0.5);
}
Ref<ZVRulerMarker> ZVRulerView::leftMarginMarkerWithRulerView(ZVRulerView* ruler, double location) {
  return makeMarker(ruler, QStringLiteral("RulerParaMargin"), location, MarkerImageWidth * 0.5);
}
Ref<ZVRulerMarker> ZVRulerView::rightMarginMarkerWithRulerView(ZVRulerView* ruler, double location) {
  return makeMarker(ruler, QStringLiteral("RulerParaMargin"), location, MarkerImageWidth * 0.5);
}
Ref<ZVRulerMarker> ZVRulerView::firstIndentMarkerWithRulerView(ZVRulerView* ruler, double location) {
  return makeMarker(ruler, QStringLiteral("RulerFirstParaLine"), location, MarkerImageWidth * 0.5);
}
Ref<ZVRulerMarker> ZVRulerView::leftIndentMarkerWithRulerView(ZVRulerView* ruler, double location) {
  return makeMarker(ruler, QStringLiteral("RulerParaMargin"), location, MarkerImageWidth * 0.5);
}
Ref<ZVRulerMarker> ZVRulerView::rightIndentMarkerWithRulerView(ZVRulerView* ruler, double location) {
  return makeMarker(ruler, QStringLiteral("RulerParaMargin"), location, MarkerImageWidth * 0.5);
}

View* ZVRulerView::rulerAccessoryViewForTextView(View*, const ParagraphStyle&, RulerView*, bool) {
  // Our rulers carry no accessory bar, and the platform's text views offer none.
  return nullptr;
}

// Builds the markers for a paragraph style: three for the indents, then one for each tab stop that
// differs from the defaults as a set and fits the width. The represented object tells them apart
// later: a string tag for an indent, the TextTab itself for a tab.
std::vector<Ref<ZVRulerMarker>> ZVRulerView::rulerMarkersForTextView(ZVRulerView* ruler, const ParagraphStyle& style,
                                                                     const ParagraphStyle* defaultStyle,
                                                                     double containerWidth, double originOffset) {
  const double offset = float(originOffset);
  // A tail indent of 0 or less counts back from the container's trailing edge.
  const double right = style.tailIndent() > 0 ? style.tailIndent() + offset : offset + containerWidth + style.tailIndent();
  std::vector<Ref<ZVRulerMarker>> markers;
  auto tagged = [&](Ref<ZVRulerMarker> marker, const char* tag) {
    marker->representedObject = Value(QString::fromLatin1(tag));
    markers.push_back(marker);
  };
  tagged(leftMarginMarkerWithRulerView(ruler, style.headIndent() + offset), "NSHeadIndentRulerMarkerTag");
  // With an offset of 20 and a container of 400, a tail indent of 300 lands at 320 and one of -36
  // at 384.
  tagged(rightMarginMarkerWithRulerView(ruler, right), "NSTailIndentRulerMarkerTag");
  tagged(firstIndentMarkerWithRulerView(ruler, style.firstLineHeadIndent() + offset), "NSFirstLineHeadIndentRulerMarkerTag");
  // Stops are compared by position and type, in order, so separate but equal TextTab objects count
  // as the same.
  auto sameStops = [](const std::vector<Ref<TextTab>>& a, const std::vector<Ref<TextTab>>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Ref<TextTab>& x, const Ref<TextTab>& y) {
      return x->location() == y->location() && x->tabStopType() == y->tabStopType();
    });
  };
  // Stops equal to the default style's get no markers; with no default style given, the style's
  // own stops are shown.
  if (defaultStyle && sameStops(style.tabStops(), defaultStyle->tabStops())) return markers;
  for (const Ref<TextTab>& tab : style.tabStops()) {
    const double at = tab->location() + offset;
    // Skips rather than stops, so the result doesn't rely on the stops being sorted.
    if (at > right) continue;
    Ref<ZVRulerMarker> marker;
    switch (tab->tabStopType()) {
      case TextTabType::LeftTab: marker = leftTabMarkerWithRulerView(ruler, at); break;
      case TextTabType::RightTab: marker = rightTabMarkerWithRulerView(ruler, at); break;
      case TextTabType::CenterTab: marker = centerTabMarkerWithRulerView(ruler, at); break;
      case TextTabType::DecimalTab: marker = decimalTabMarkerWithRulerView(ruler, at); break;
    }
    if (!marker) continue;
    marker->representedObject = Value(tab);
    marker->removable = true;
    markers.push_back(marker);
  }
  return markers;
}

// Runs layoutPage for each page along the ruler. The origin is already in ruler coordinates, but
// page lengths and gutters are in points and need the scale: at 1.5, pages of 600 with a gutter of
// 20 start 930 apart. A document that isn't a ZVRulerClient counts as one page the size of its
// bounds.
void ZVRulerView::layoutHashMarks(double from, double to, std::vector<Mark>& marks, std::vector<Label>& labels) {
  View* doc = documentView();
  if (!doc) return;
  auto* client = dynamic_cast<ZVRulerClient*>(doc);
  const bool horizontal = orientation() == ZVRulerOrientation::Horizontal;
  const Size pageSize = client ? client->pageSizeInPoints() : doc->bounds().size;
  const Point origin = convertPointFromView(client ? client->pageOrigin() : doc->bounds().origin, doc);
  const double length = horizontal ? pageSize.width : pageSize.height;
  const double gutter = client ? (horizontal ? client->pageHorizontalGutterInPoints() : client->pageVerticalGutterInPoints()) : 10;
  const double start0 = horizontal ? origin.x : origin.y;
  for (int i = 0; i < (client ? (horizontal ? client->pageColumns() : client->pageRows()) : 1); ++i) {
    const double offset = m_scaleFactor * ((length + gutter) * i) + start0 - 1;
    layoutPage(from, to, offset, length, i, marks, labels);
  }
}

void ZVRulerView::layoutPage(double from, double to, double pageOffset, double pageLength, int index,
                             std::vector<Mark>& marks, std::vector<Label>& labels) {
  const ZVUnit& unit = selectedUnit();
  const double unitPx = m_scaleFactor * unit.pointsPerUnit;
  const float up = unit.stepUpCycle.empty() ? 2 : unit.stepUpCycle.front();
  // Written as a negation so that a NaN scale is turned away along with zero and negative ones;
  // the loops below need a positive step to end.
  if (!(unitPx > 0)) return;
  // The label step grows by the first step-up factor until labels are 60 apart, so that factor
  // must be above 1. Inches at scale 0.5 are 36 wide and get a label every 2, 72 apart; points at
  // scale 1 go 1, 10, 100.
  double m = 1, labelPx = unitPx;
  while (labelPx < MinimumLabelSpacing) labelPx = unitPx * (m *= up);
  const double start = pageOffset + 1;
  const double pagePx = pageLength * m_scaleFactor;
  const double pageEnd = start + pagePx;
  const double end = std::min(pageEnd, to);
  // One pixel before the dirty range is included, so a mark that straddles its edge is drawn, but
  // nothing before the page's start.
  const double lowerBound = std::max(start, from - 1);
  const double half = pagePx / 2;
  const double zero = m_centeredOrigin ? start + half : start;
  double first = zero;
  // Steps back from the centre by whole label steps to just before the page, so that zero falls on
  // a step. With half a page of 306 and steps of 72 that is 5 steps, 360 back and 54 before the
  // page.
  if (m_centeredOrigin) first = zero - std::trunc(float(half / labelPx + 1)) * labelPx;
  const auto thickness = int(RuleThickness);
  for (double p = first; p < end; p += labelPx) {
    // A label up to one step before the range is kept, since its text may reach into it.
    if (p < std::max(start, lowerBound - labelPx)) continue;
    if (p > lowerBound) marks.push_back({int(p), thickness});
    // The distance from zero is counted in whole steps and without sign, so numbers rise both ways
    // from a centred zero. Rounding absorbs the drift of repeated addition; the third step with m
    // at 2 reads 6.
    const long steps = std::lround(std::abs(p - zero) / labelPx);
    const QString text = QString::number(long(steps * m));
    labels.push_back({p, text, start, pagePx});
    // Horizontal labels by their drawn width; vertical ones stack their digits 9 apart.
    float length = float(text.size() * 9);
    if (orientation() == ZVRulerOrientation::Horizontal) {
      const LaidOutLabel& laidOut = laidOutLabel(text);
      length = float(laidOut.manager->usedRectForTextContainer(laidOut.container.get()).size.width);
    }
    // The widest label so far decides below how long the ticks may be.
    m_largestLabelLength = std::max(m_largestLabelLength, length);
  }
  marks.push_back({int(start), thickness});
  marks.push_back({int(pageEnd), thickness});
  // Whole-step ticks: the snap interval is the finest spacing drawn.
  double m2 = 1, tickPx = unitPx;
  while (tickPx < MinimumTickSpacing) tickPx = unitPx * (m2 *= up);
  // Kept in document points, not ruler pixels: points at scale 1 tick every 10 and so snap every
  // 10.
  m_snapInterval = float(m2 * unit.pointsPerUnit);
  m_snapOffset = 0;
  auto ticks = [&](double spacing, int tickLength, double limit, bool skipFirst) {
    double o = 0;
    if (m_centeredOrigin) {
      // The same step back as for the labels: half a page of 306 with ticks 36 apart starts at
      // -18. The test against lowerBound drops what falls before the page.
      o = half - std::trunc(float(half / spacing + 1)) * spacing;
      m_snapOffset = float(o / m_scaleFactor);
    }
    bool firstPosition = true;
    for (double p = start + o; p < limit; p += spacing) {
      if (p >= lowerBound && !(skipFirst && firstPosition)) marks.push_back({int(p), tickLength});
      firstPosition = false;
    }
  };
  // When the two steps are equal the labels' own marks already stand on every whole step. The
  // first page skips its first position, where the page's start mark stands.
  if (labelPx > tickPx) ticks(tickPx, tickPx > m_largestLabelLength ? 8 : 5, end, index == 0);
  if (unit.stepDownCycle.empty()) return;
  double d = unit.stepDownCycle.front();
  double subPx = unitPx * d;
  int tickLength = m_largestLabelLength + 3.5 > subPx ? 4 : 7;
  size_t next = 0;
  // Each pass multiplies in the next step-down factor and shortens the tick by one. Inches at
  // scale 1 draw halves, quarters and eighths at 36, 18 and 9 apart, then stop at 4.5, which
  // leaves a snap interval of 9 points. Centimetres alternate 0.5 and 0.2, giving halves, then
  // tenths.
  while (subPx > MinimumTickSpacing && tickLength > 1) {
    m_snapInterval = float(d * unit.pointsPerUnit);
    ticks(subPx, tickLength, std::min(pageEnd, to), index == 0);
    next = (next + 1) % unit.stepDownCycle.size();
    d *= unit.stepDownCycle[next];
    subPx = unitPx * d;
    --tickLength;
  }
}

void ZVRulerView::viewWillDraw() {
  m_backgroundColor = controlBackgroundColor();
}

void ZVRulerView::drawRect(const Rect& dirtyRect) {
  GraphicsContext* gc = GraphicsContext::current();
  if (!gc) return;
  // Fetches the background colour afresh for each draw, before the fill that needs it.
  viewWillDraw();
  gc->saveGState();
  gc->setFillColor(m_backgroundColor);
  gc->fillRect(dirtyRect);
  gc->restoreGState();
  // Has to follow the background fill, which would cover it; the echo lines come last and lie on
  // top.
  RulerView::drawRect(dirtyRect);
  // The echo lines of a dragged rectangle.
  if (m_rulerlines.empty()) return;
  const bool horizontal = orientation() == ZVRulerOrientation::Horizontal;
  gc->saveGState();
  gc->setFillColor({0, 0, 0, 1});
  gc->beginPath();
  for (double at : m_rulerlines) {
    const double p = std::floor(at);
    if (horizontal) gc->addRect({{p, 0}, {1, RuleThickness}});
    else gc->addRect({{0, p}, {RuleThickness, 1}});
  }
  gc->fillPath();
  gc->restoreGState();
}

void ZVRulerView::drawHashMarksAndLabelsInRect(const Rect& dirtyRect) {
  GraphicsContext* gc = GraphicsContext::current();
  if (!gc) return;
  const bool horizontal = orientation() == ZVRulerOrientation::Horizontal;
  gc->saveGState();
  gc->setStrokeColor({0, 0, 0, 0.3});
  gc->setLineWidth(1);
  const double t = RuleThickness;
  std::vector<Mark> marks;
  std::vector<Label> labels;
  layoutHashMarks(horizontal ? dirtyRect.origin.x : dirtyRect.origin.y,
                  horizontal ? dirtyRect.origin.x + dirtyRect.size.width : dirtyRect.origin.y + dirtyRect.size.height,
                  marks, labels);
  auto line = [&](double x0, double y0, double x1, double y1) {
    gc->beginPath();
    gc->moveToPoint({x0, y0});
    gc->addLineToPoint({x1, y1});
    gc->strokePath();
  };
  // Centring a one-wide stroke on 0.5 makes it cover exactly the row from 0 to 1.
  if (horizontal && drawsTopSeparator()) line(dirtyRect.origin.x, 0.5, dirtyRect.origin.x + dirtyRect.size.width, 0.5);
  if (horizontal) line(dirtyRect.origin.x, t - 0.5, dirtyRect.origin.x + dirtyRect.size.width, t - 0.5);
  else line(t - 0.5, dirtyRect.origin.y, t - 0.5, dirtyRect.origin.y + dirtyRect.size.height);
  // The hash marks, lines one unit wide, as the rects they cover: one fill for all.
  gc->beginPath();
  for (const Mark& mark : marks) {
    const double offset = mark.offset, length = mark.length;
    if (horizontal) gc->addRect({{offset, t - length}, {1, length}});
    else gc->addRect({{t - length, offset}, {length, 1}});
  }
  // The colour is translucent and finer ticks repeat the positions of coarser ones; separate fills
  // would darken those overlaps.
  gc->setFillColor({0, 0, 0, 0.3});
  gc->fillPath();
  gc->restoreGState();
  for (const Label& label : labels) {
    const LaidOutLabel& laidOut = laidOutLabel(label.text);
    const Point origin = horizontal ? Point{label.position + 2.5, 1.0} : Point{1.0, label.position + 2.5};
    // A label never runs past its page's end on the ruler.
    gc->saveGState();
    gc->clipToRect(horizontal ? Rect{{label.pageStart, 0}, {label.pageLength, t}}
                              : Rect{{0, label.pageStart}, {t, label.pageLength}});
    laidOut.manager->drawGlyphsForGlyphRange(laidOut.manager->glyphRangeForTextContainer(laidOut.container.get()),
                                             origin, *gc);
    gc->restoreGState();
  }
}

void ZVRulerView::drawMarkersInRect(const Rect& rect) {
  for (const Ref<ZVRulerMarker>& marker : m_markers) marker->drawRect(rect);
}

// True only when the ruler's top edge lies more than half a point from the content view's top. The
// top is the smallest y in a flipped view and the largest in an unflipped one: a ruler from 580 to
// 600 in an unflipped view 600 high gets no separator.
bool ZVRulerView::drawsTopSeparator() const {
  if (orientation() != ZVRulerOrientation::Horizontal || !window() || !window()->contentView()) return false;
  View* content = window()->contentView();
  const Rect mine = convertRectToView(bounds(), content);
  const Rect all = content->bounds();
  const bool flipped = content->isFlipped();
  const double top = flipped ? mine.origin.y : mine.origin.y + mine.size.height;
  const double contentTop = flipped ? all.origin.y : all.origin.y + all.size.height;
  return std::abs(top - contentTop) > 0.5;
}

void ZVRulerView::mouseDown(Event& event) {
  // The cast gives null for a missing document as well as for one that isn't a client, and both
  // fall through to the base class.
  if (auto* client = dynamic_cast<ZVRulerClient*>(documentView()); client && client->rulerViewShouldAllowGuidelineCreation(this)) {
    client->rulerViewDidBeginDragOfGuideline(this);
    return;
  }
  RulerView::mouseDown(event);
}

// Runs its own event loop until the button is released, and returns whether that happened over the
// ruler. The marker is left off the ruler either way, holding its last location in document
// coordinates, so the caller decides whether to add it. A null marker or a missing document
// returns false at once.
bool ZVRulerView::trackMarker(ZVRulerMarker* marker, Event& event) {
  View* doc = documentView();
  if (!marker || !doc) return false;
  const bool horizontal = orientation() == ZVRulerOrientation::Horizontal;
  auto locationOf = [&](const Event& e) {
    const Point p = doc->convertPointFromView(e.locationInWindow(), nullptr);
    return horizontal ? p.x : p.y;
  };
  auto overRuler = [&](const Event& e) {
    // Only the distance across the ruler counts: with bounds from 0 to 20, anything from -8 to 28
    // is over it, however far along.
    const Point p = convertPointFromView(e.locationInWindow(), nullptr);
    const Rect b = bounds();
    // Some slack across the ruler, as the platform gives.
    return horizontal ? p.y >= b.minY() - 8 && p.y <= b.maxY() + 8 : p.x >= b.minX() - 8 && p.x <= b.maxX() + 8;
  };
  // Keeps the marker alive when setMarkers drops the ruler's own reference to it.
  Ref<ZVRulerMarker> held(marker);
  marker->rulerView = WeakRef<ZVRulerView>(this);
  marker->markerLocation = locationOf(event);
  // A marker already on the ruler is moved: the others stay as they are.
  std::vector<Ref<ZVRulerMarker>> before;
  for (const Ref<ZVRulerMarker>& other : m_markers)
    if (other.get() != marker) before.push_back(other);
  std::vector<Ref<ZVRulerMarker>> shown = before;
  shown.push_back(held);
  setMarkers(shown);
  bool over = overRuler(event);
  const EventMask mask = eventMaskFor(EventType::LeftMouseDragged) | eventMaskFor(EventType::LeftMouseUp);
  while (Ref<Event> next = EventSource::shared().nextEvent(mask)) {
    over = overRuler(*next);
    marker->markerLocation = locationOf(*next);
    // Off the ruler the marker vanishes, and it returns if the pointer does. Both lists are passed
    // by copy and stay intact for the next event.
    setMarkers(over ? shown : before);
    // Checked after the update, so the release position counts. The loop also ends if no event
    // comes back, with the last known state.
    if (next->type() == EventType::LeftMouseUp) break;
  }
  setMarkers(before);
  return over;
}

}  // namespace vg
