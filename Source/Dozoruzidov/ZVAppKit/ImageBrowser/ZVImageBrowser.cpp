/*
 * Lays out, draws and selects the items of a flipped grid whose count, images and labels are asked
 * of a data source when needed. recalcBounds turns the available width into a column width and a
 * row height and sizes the view to its rows; the methods that map between indexes, rects and
 * points rely on those numbers. Changed data must therefore come in through reloadData, which also
 * renews the hover areas. Drawing starts from the rows touched and settles each image's rect
 * first, because the label is placed from it. The selection list is kept at no more than one item.
 */
#include "Dozoruzidov/ZVAppKit/ImageBrowser/ZVImageBrowser.h"

#include <algorithm>
#include <cmath>

#include "Dozoruzidov/ZVAppKit/ImageBrowser/ZVCellLabelDrawing.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/GraphicsPathZVAdditions.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/ParagraphStyle.h"
#include "Platform/UI/Images/RasterImage.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Views/ClipView.h"

namespace vg {

VG_DEFINE_CLASS(ZVImageBrowser)

namespace {

// The layout's own frame change must not run the layout again (process-wide, as the
// layout of one browser may resize another's clip view).
bool s_inLayout = false;

constexpr RGBAColor InsertionMarkerColor{0.2617, 0.3085, 0.7656, 1};

// Grows a rect outwards to whole units, so nothing inside it is cut off: x 1.2 and width 3.5 end
// at 4.7 and become x 1 and width 4. An empty rect becomes the zero rect, and its origin is lost.
Rect integral(const Rect& r) {
  if (r.size.width <= 0 || r.size.height <= 0) return {};
  const double x0 = std::floor(r.origin.x), y0 = std::floor(r.origin.y);
  const double x1 = std::ceil(r.origin.x + r.size.width), y1 = std::ceil(r.origin.y + r.size.height);
  return {{x0, y0}, {x1 - x0, y1 - y0}};
}

void warnUnsupportedPosition(unsigned position) {
  ZVLogWarn("imagePosition %ld is not yet supported", long(position));
}

}  // namespace

void ZVImageBrowser::describe(ClassBuilder<ZVImageBrowser>& b) {
  // Setters are registered, not bare fields, so a value set by name has the same effects as a call
  // to the setter.
  b.property("autosizeCells", &ZVImageBrowser::autosizeCells, &ZVImageBrowser::setAutosizeCells)
      .property("numberOfColumns", &ZVImageBrowser::numberOfColumns, &ZVImageBrowser::setNumberOfColumns)
      .property("cellAspectRatio", &ZVImageBrowser::cellAspectRatio, &ZVImageBrowser::setCellAspectRatio)
      .property("labelWidth", &ZVImageBrowser::labelWidth, &ZVImageBrowser::setLabelWidth)
      .property("imagePosition", &ZVImageBrowser::imagePosition, &ZVImageBrowser::setImagePosition)
      .property("shouldDrawShadow", &ZVImageBrowser::shouldDrawShadow, &ZVImageBrowser::setShouldDrawShadow)
      .property("shouldDrawFrame", &ZVImageBrowser::shouldDrawFrame, &ZVImageBrowser::setShouldDrawFrame)
      .property("shouldDrawSelectionBackground", &ZVImageBrowser::shouldDrawSelectionBackground,
                &ZVImageBrowser::setShouldDrawSelectionBackground)
      .property("shouldShowTooltips", &ZVImageBrowser::shouldShowTooltips, &ZVImageBrowser::setShouldShowTooltips)
      .property("showsSelection", &ZVImageBrowser::showsSelection, &ZVImageBrowser::setShowsSelection)
      .property("shouldFlipImages", &ZVImageBrowser::shouldFlipImages, &ZVImageBrowser::setShouldFlipImages)
      .property("dragImageAlpha", &ZVImageBrowser::dragImageAlpha, &ZVImageBrowser::setDragImageAlpha);
  b.action("deselectAll:", &ZVImageBrowser::deselectAll);
  b.action("resetToTop:", &ZVImageBrowser::resetToTop);
}

ZVImageBrowser::ZVImageBrowser() { commonInit(); }
ZVImageBrowser::~ZVImageBrowser() = default;

Ref<ZVImageBrowser> ZVImageBrowser::create(const Rect& frame) {
  auto browser = make<ZVImageBrowser>();
  browser->initWithFrame(frame);
  return browser;
}

// Runs in the constructor, so both colours are there before the frame is set.
void ZVImageBrowser::commonInit() {
  m_backgroundColor = Color::white();
  m_selectionColor = Color::calibratedRGB(0.90625, 0.51171875, 0.09765625, 1);
}

// Null when there is no data source or the object does not implement the interface; callers treat
// both as having no source.
ZVImageBrowserDataSource* ZVImageBrowser::browserDataSource() const {
  return dynamic_cast<ZVImageBrowserDataSource*>(dataSource());
}

ZVImageBrowserDelegate* ZVImageBrowser::browserDelegate() const {
  return dynamic_cast<ZVImageBrowserDelegate*>(delegate());
}

// Asked of the source at each call and not cached, so the answer can change between two calls.
// Without a source there are no items.
size_t ZVImageBrowser::numberOfItems() {
  Ref<Object> hold(dataSource());
  ZVImageBrowserDataSource* source = browserDataSource();
  return source ? source->numberOfItemsInImageBrowser(*this) : 0;
}

// ---- Properties ----------------------------------------------------------------------

void ZVImageBrowser::setMenu(Menu* menu) {
  m_menu = Ref<Menu>(menu);
  // Image and pop-up areas exist only while there is a menu, so they are built again.
  updateTrackingAreas();
}

void ZVImageBrowser::setNumberOfColumns(int columns) {
  // Compared before the limit is applied: 0 given to a browser with one column still lays it out
  // again, with 1. When cells are not autosized, the layout replaces this number with its own.
  if (columns == m_numberOfColumns) return;
  m_numberOfColumns = std::max(1, columns);
  recalcBounds();
}

void ZVImageBrowser::setBackgroundColor(Color* color) {
  m_backgroundColor = Ref<Color>(color);
  attributesChanged();
}

void ZVImageBrowser::setSelectionColor(Color* color) { m_selectionColor = Ref<Color>(color); }

// Shows once the label attributes are next built.
void ZVImageBrowser::setLabelColor(Color* color) { m_labelColor = Ref<Color>(color); }

void ZVImageBrowser::setLabelFont(Font* font) {
  m_labelFont = Ref<Font>(font);
  attributesChanged();
}

void ZVImageBrowser::setImagePosition(unsigned position) {
  m_imagePosition = position;
  // The label's alignment depends on the image position, so the cached attributes are out of date.
  attributesChanged();
}

void ZVImageBrowser::setShouldDrawShadow(bool draw) {
  if (draw == m_shouldDrawShadow) return;
  m_shouldDrawShadow = draw;
  setNeedsDisplay();
}

void ZVImageBrowser::setShouldShowTooltips(bool show) {
  m_shouldShowTooltips = show;
  setNeedsDisplay();
}

void ZVImageBrowser::setNeedsDisplay() { View::setNeedsDisplay(true); }

// Without a background colour drawRect fills nothing, so what lies behind shows through, just as
// with a translucent colour.
bool ZVImageBrowser::isOpaque() const { return m_backgroundColor && m_backgroundColor->rgba().alpha >= 1; }

// Both sets are only dropped here; the next label measured or drawn builds the one it needs.
void ZVImageBrowser::attributesChanged() {
  m_cellLabelAttributes.reset();
  m_selectedCellLabelAttributes.reset();
}

// ---- Layout and geometry -------------------------------------------------------------------

void ZVImageBrowser::reloadData() {
  Ref<ZVImageBrowser> hold(this);
  // A selection past the items goes.
  if (!m_selectionIndexes.empty() && m_selectionIndexes.front() >= numberOfItems()) m_selectionIndexes.clear();
  // While a layout is under way recalcBounds returns at once, and this call alone renews the hover
  // areas.
  updateTrackingAreas();
  recalcBounds();
}

// Works out the grid and then resizes the view to hold it. Resizing can come back here through the
// clip view's notices, which the flag stops.
void ZVImageBrowser::recalcBounds() {
  if (s_inLayout) return;
  s_inLayout = true;
  Ref<ZVImageBrowser> hold(this);
  const size_t count = numberOfItems();
  ClipView* clip = enclosingClipView();
  // Inside a scroll view the clip view's width counts, so the grid fills what can be seen;
  // otherwise the view's own width does.
  const double width = clip ? clip->bounds().size.width : bounds().size.width;
  size_t columns = 1;
  if (m_autosizeCells) {
    // The column count is given and the cells follow it: a width of 600 with 3 columns gives
    // columns of 200, and a ratio of 0.75 gives rows of 150.
    columns = size_t(std::max(1, m_numberOfColumns));
    m_columnWidth = float(width / double(columns));
    m_rowHeight = m_columnWidth * m_cellAspectRatio;
  } else {
    // The cell size is given and the column count follows: a width of 500 with cells of 120 fits
    // 4, and the columns become 125 wide to share out the rest. A view narrower than one cell, or
    // a cell without width, still gets one column.
    columns = m_cellSize.width > 0 ? size_t(std::max(1.0, std::floor(width / m_cellSize.width))) : 1;
    // Stored because the index and point methods divide by this member; a different count there
    // would put items in the wrong places.
    m_numberOfColumns = int(std::min<size_t>(columns, size_t(INT32_MAX)));
    m_columnWidth = float(width / double(columns));
    // The 4 extra points fall half above and half below the cell, which is centred in its slot.
    m_rowHeight = float(m_cellSize.height + 4);
  }
  // Rounds up to whole rows: 10 items in 4 columns give 13 / 4 = 3 rows, and no items give 0.
  const float rows = float((count + columns - 1) / columns);
  const double height = double(m_rowHeight * rows);
  // An infinite or undefined height becomes 0 instead of reaching the frame.
  const Size size{width, std::isfinite(height) ? height : 0};
  if (frame().size != size) setFrameSize(size);
  // Frame and bounds get the same size, so the contents are not scaled.
  if (bounds().size != size) setBoundsSize(size);
  if (auto* scroll = dynamic_cast<ScrollView*>(clip ? clip->superview() : nullptr)) {
    scroll->setLineScroll(5);
    scroll->setVerticalPageScroll(m_rowHeight);  // a page is a row
  }
  // Cleared before the calls below, since the data source and delegate they reach may themselves
  // ask for a layout.
  s_inLayout = false;
  updateTrackingAreas();
  setNeedsDisplay();
}

void ZVImageBrowser::viewDidMoveToSuperview() {
  // Only being added to a superview needs a layout, not being removed from one.
  if (superview()) recalcBounds();
}

// Moving out of a window only drops the areas; moving into one builds them for the items in sight.
void ZVImageBrowser::viewDidMoveToWindow() { updateTrackingAreas(); }

void ZVImageBrowser::documentVisibleRectDidChange() {
  ClipView* clip = enclosingClipView();
  // A new clip width changes the columns, so the layout runs, and it renews the hover areas too.
  // Mere scrolling needs only the check further down.
  if (clip && clip->bounds().size.width != bounds().size.width) {
    recalcBounds();
    return;
  }
  // The hover areas follow the items in sight.
  if (itemRangeInRect(visibleRect()) != m_trackedRange) updateTrackingAreas();
}

// The grid slot for a row and column, whether or not an item lies there, so the insertion marker
// can use it past the last item. Autosized cells fill the slot; others are centred in it, so a
// cell of 120 by 100 in a slot of 125 by 104 starts 2.5 in and 2 down.
Rect ZVImageBrowser::cellRectForRow(size_t row, size_t column) const {
  const Rect grid{{double(float(column) * m_columnWidth), double(float(row) * m_rowHeight)},
                  {m_columnWidth, m_rowHeight}};
  if (m_autosizeCells) return grid;
  return ZVCenterInRect(grid, {{0, 0}, m_cellSize});
}

// Items run along the rows: with 3 columns, index 7 is row 2, column 1. The index is not checked
// against the number of items.
Rect ZVImageBrowser::rectForItemAtIndex(size_t index) const {
  const size_t columns = size_t(std::max(1, m_numberOfColumns));
  return cellRectForRow(index / columns, index % columns);
}

// Finds the slot under the point, so the margin round a fixed-size cell counts as its item. With 3
// columns of 200 and rows of 150, the point (450, 160) is row 1, column 2, index 5. Points outside
// the bounds, in the empty end of the last row, or in a grid not yet laid out give NotFound.
size_t ZVImageBrowser::indexAtPoint(Point point) {
  const Rect b = bounds();
  if (!RectContainsPoint(b, point) || !(m_rowHeight > 0) || !(m_columnWidth > 0)) return NotFound;
  const size_t columns = size_t(std::max(1, m_numberOfColumns));
  const double row = std::trunc(point.y / m_rowHeight), column = std::trunc(point.x / m_columnWidth);
  if (row < 0 || column < 0 || column >= double(columns)) return NotFound;
  const size_t index = size_t(row) * columns + size_t(column);
  return index < numberOfItems() ? index : NotFound;
}

// Finds a place to insert, not the item hit, by rounding to the nearest edge. In a list with rows
// of 20, y 29 gives row 1 and y 31 gives row 2; in a grid it is the column that rounds. Negative
// values become 0, but there is no upper limit, so the result can lie past the last item or
// column.
void ZVImageBrowser::getRowIndex(size_t* row, size_t* column, Point point) const {
  // A size of zero counts as 1, which avoids dividing by zero before the first layout.
  const double rowHeight = m_rowHeight > 0 ? m_rowHeight : 1, columnWidth = m_columnWidth > 0 ? m_columnWidth : 1;
  auto index = [](double v) { return v > 0 ? size_t(v) : size_t(0); };
  if (m_numberOfColumns <= 1) {
    *row = index(std::round(point.y / rowHeight));
    *column = index(std::trunc(point.x / columnWidth));
  } else {
    *row = index(std::trunc(point.y / rowHeight));
    *column = index(std::round(point.x / columnWidth));
  }
}

// Gives whole rows as a half-open range, ignoring where the rect lies across. With rows of 150 and
// 3 columns, a rect from y 160 to 360 touches rows 1 and 2 and gives 3 to 9, or 3 to 8 if there
// are 8 items.
std::pair<size_t, size_t> ZVImageBrowser::itemRangeInRect(const Rect& rect) {
  const size_t count = numberOfItems();
  if (count == 0 || !(m_rowHeight > 0) || rect.size.width <= 0 || rect.size.height <= 0) return {0, 0};
  const size_t columns = size_t(std::max(1, m_numberOfColumns));
  const double top = std::max(0.0, std::floor(rect.origin.y / m_rowHeight));
  const double bottom = std::max(0.0, std::ceil((rect.origin.y + rect.size.height) / m_rowHeight));
  const size_t first = std::min(count, size_t(top) * columns);
  const size_t last = std::min(count, size_t(bottom) * columns);
  return {first, last};
}

bool ZVImageBrowser::isItemAtIndexVisible(size_t index) const {
  return RectIntersectsRect(rectForItemAtIndex(index), visibleRect());
}

// A rect of one unit at the origin is enough to bring the top into sight.
void ZVImageBrowser::resetToTop(Object*) { scrollRectToVisible({{0, 0}, {1, 1}}); }

// An estimate from the font's point size, used to keep room beside the image; labels themselves
// are measured by sizeOfLabel.
double ZVImageBrowser::labelHeight() const { return m_labelFont ? m_labelFont->pointSize() + 2 : 15; }

// Takes the label's room off the cell, fits the image into what is left by its proportions, then
// centres the result and rounds it outwards.
Rect ZVImageBrowser::rectForImage(RasterImage* image, const Rect& cell, size_t) {
  Rect area = cell;
  switch (m_imagePosition) {
    case ZVImageOnly: break;
    // Room for two label heights is kept under the image: a 12 point font takes 2 * 14 = 28
    // points.
    case ZVImageAbove: area.size.height -= 2 * labelHeight(); break;
    case ZVImageRight:
      // The label's column lies on the left, so the image area starts after it.
      area.origin.x += m_labelWidth;
      area.size.width -= m_labelWidth;
      break;
    default: warnUnsupportedPosition(m_imagePosition); break;
  }
  // A cell smaller than the label's room would otherwise give a negative size.
  area.size.width = std::max(0.0, area.size.width);
  area.size.height = std::max(0.0, area.size.height);
  Rect result = area;
  if (image && image->size().width > 0 && image->size().height > 0)
    result = ZVFitRectInRect({{0, 0}, image->size()}, area, false);
  // Leaves space in the cell for the outline that then marks a selected image, as it is drawn
  // outside the image's rect.
  if (!m_shouldDrawSelectionBackground) result = RectInset(result, 4, 4);
  if (result.size.width < 0 || result.size.height < 0) result.size = {0, 0};
  return integral(ZVCenterInRect(area, result));
}

Size ZVImageBrowser::sizeOfLabel(const QString& label, size_t index) {
  return zvLabelSize(label, isSelected(index) ? selectedCellLabelAttributes() : cellLabelAttributes());
}

// Takes the band of the cell that the image leaves free and centres a strip of the label's height
// in it. The strip keeps the band's full width, so that the paragraph alignment places the text.
// In a cell 150 high whose image ends at 122, the band is 28 and a label 14 high starts at 129.
Rect ZVImageBrowser::rectForLabel(const QString& label, const Rect& cell, const Rect& imageRect, size_t index) {
  Rect band;
  switch (m_imagePosition) {
    case ZVImageAbove:
      band = {{cell.origin.x, RectGetMaxY(imageRect)}, {cell.size.width, RectGetMaxY(cell) - RectGetMaxY(imageRect)}};
      break;
    case ZVImageRight:
      // The 8 points keep the text clear of the image.
      band = {cell.origin, {imageRect.origin.x - 8 - cell.origin.x, cell.size.height}};
      break;
    case ZVImageOnly: return {};
    default: warnUnsupportedPosition(m_imagePosition); return {};
  }
  const Size s = sizeOfLabel(label, index);
  return ZVCenterInRect(band, {{0, 0}, {band.size.width, s.height}});
}

// A square of 16 set 4 points in from the lower right corner of the image, or of the cell when
// images are not shown. If that corner is at (200, 150), the square runs from (180, 130) to (196,
// 146). Drawing, hover areas and clicks share this rect, so they agree.
Rect ZVImageBrowser::rectForPopUpInRect(const Rect& cell, size_t index) {
  Rect base = cell;
  if (m_imagePosition != ZVNoImage) {
    Ref<Object> hold(dataSource());
    ZVImageBrowserDataSource* source = browserDataSource();
    Ref<RasterImage> image = source ? source->imageBrowserImageForItemAtIndex(*this, index) : nullptr;
    base = rectForImage(image.get(), cell, index);
  }
  return {{RectGetMaxX(base) - 20, RectGetMaxY(base) - 20}, {16, 16}};
}

// ---- Labels ------------------------------------------------------------------------------

Attributes ZVImageBrowser::baseLabelAttributes() const {
  Attributes attributes;
  attributes.set(FontAttributeName, Value(m_labelFont ? m_labelFont : Font::systemFontOfSize(10)));
  if (m_labelColor) attributes.set(ForegroundColorAttributeName, Value(m_labelColor));
  auto style = make<MutableParagraphStyle>();
  style->setLineBreakMode(LineBreakMode::ByTruncatingTail);
  // A label beside the image is aligned towards the image; otherwise it is centred.
  style->setAlignment(m_imagePosition == ZVImageRight  ? TextAlignment::Right
                      : m_imagePosition == ZVImageLeft ? TextAlignment::Left
                                                       : TextAlignment::Center);
  attributes.set(ParagraphStyleAttributeName, Value(style));
  return attributes;
}

// Built at first use and then kept. The reference is good only until attributesChanged drops the
// cache.
const Attributes& ZVImageBrowser::cellLabelAttributes() {
  if (!m_cellLabelAttributes) m_cellLabelAttributes = baseLabelAttributes();
  return *m_cellLabelAttributes;
}

// Cached apart from the plain set, though both are built alike.
const Attributes& ZVImageBrowser::selectedCellLabelAttributes() {
  if (!m_selectedCellLabelAttributes) m_selectedCellLabelAttributes = baseLabelAttributes();
  return *m_selectedCellLabelAttributes;
}

const Attributes& ZVImageBrowser::attributesForLabel(const QString&, const Rect&, const Rect&, size_t index) {
  return isSelected(index) && m_shouldShowSelection ? selectedCellLabelAttributes() : cellLabelAttributes();
}

QString ZVImageBrowser::stringForLabel(const QString& label, const Rect&, size_t) { return label; }

// ---- Drawing -------------------------------------------------------------------------------

bool ZVImageBrowser::isSelected(size_t index) const {
  return std::find(m_selectionIndexes.begin(), m_selectionIndexes.end(), index) != m_selectionIndexes.end();
}

void ZVImageBrowser::drawRect(const Rect& dirtyRect) {
  GraphicsContext* gc = GraphicsContext::current();
  if (!gc) return;
  Ref<ZVImageBrowser> hold(this);
  if (m_backgroundColor) {
    gc->setFillColor(m_backgroundColor->rgba());
    // The background is painted first and only in the dirty area; the cells go on top.
    gc->fillRect(dirtyRect);
  }
  const size_t columns = size_t(std::max(1, m_numberOfColumns));
  // Only the rows the dirty area crosses are walked.
  const auto [first, last] = itemRangeInRect(dirtyRect);
  for (size_t i = first; i < last; ++i) {
    const Rect cell = rectForItemAtIndex(i);
    // When separate rects are being drawn, a cell lying between them is skipped. If none are
    // listed, the dirty rect decides.
    bool needed = false;
    for (const Rect& r : rectsBeingDrawn()) needed = needed || RectIntersectsRect(cell, r);
    if (rectsBeingDrawn().empty()) needed = RectIntersectsRect(cell, dirtyRect);
    if (needed) drawCellAtIndex(i, i / columns, i % columns, cell);
  }
  if (m_insertionRowIndex == NotFound || m_insertionColumnIndex == NotFound) return;
  // The insertion marker: along the top edge of a list's cell, the left edge of a grid's.
  const Rect cell = cellRectForRow(m_insertionRowIndex, m_insertionColumnIndex);
  gc->saveGState();
  gc->beginPath();
  // The marker is one path: a small circle 6 points in from each end and a line between them. The
  // line starts 8 points in, where a circle of radius 2 ends, so it does not run through the
  // circles.
  auto circle = [&](Point c) { gc->addPath(bezierPathWithRoundedRectRadius({{c.x - 2, c.y - 2}, {4, 4}}, 2)); };
  if (columns <= 1) {
    const double y = cell.origin.y, x0 = cell.origin.x, x1 = RectGetMaxX(cell);
    circle({x0 + 6, y});
    circle({x1 - 6, y});
    gc->moveToPoint({x0 + 8, y});
    gc->addLineToPoint({x1 - 8, y});
  } else {
    const double x = cell.origin.x, y0 = cell.origin.y, y1 = RectGetMaxY(cell);
    circle({x, y0 + 6});
    circle({x, y1 - 6});
    gc->moveToPoint({x, y0 + 8});
    gc->addLineToPoint({x, y1 - 8});
  }
  gc->setStrokeColor(InsertionMarkerColor);
  gc->setLineWidth(2);
  gc->strokePath();
  gc->restoreGState();
}

// Paints from back to front: selection background, image, selection outline, label and last the
// pop-up arrow, which lies over the image's corner.
void ZVImageBrowser::drawCellAtIndex(size_t index, size_t, size_t, const Rect& cell) {
  GraphicsContext* gc = GraphicsContext::current();
  if (!gc) return;
  Ref<Object> hold(dataSource());
  ZVImageBrowserDataSource* source = browserDataSource();
  const bool shown = isSelected(index) && m_shouldShowSelection;
  Ref<RasterImage> image = source ? source->imageBrowserImageForItemAtIndex(*this, index) : nullptr;
  const Rect imageRect = integral(rectForImage(image.get(), cell, index));
  if (shown && m_shouldDrawSelectionBackground) drawSelectionBackgroundInRect(cell);
  if (m_imagePosition != ZVNoImage) {
    // The shadow is cast by a white rect filled where the image will go. A selected item gets no
    // shadow while the selection is shown.
    if (!shown && m_shouldDrawShadow) {
      gc->saveGState();
      const RGBAColor black{0, 0, 0, 1};
      gc->setShadowWithColor({0, -1}, 3, &black);
      gc->setInterpolationQuality(InterpolationQuality::High);
      gc->setFillColor({1, 1, 1, 1});
      gc->fillRect(imageRect);
      // Takes the shadow away again, so the image and label drawn next do not cast one.
      gc->restoreGState();
    } else {
      gc->setInterpolationQuality(InterpolationQuality::High);
      if (m_shouldDrawFrame) {
        gc->setFillColor({1, 1, 1, 1});
        gc->fillRect(imageRect);
      }
    }
    Rect drawing = imageRect;
    // Shows 3 points of the white fill as a border round the image.
    if (m_shouldDrawFrame) drawing = RectInset(drawing, 3, 3);
    if (image && image->isValid()) {
      // A small image keeps its own size; the area only follows its aspect ratio.
      if (image->size().width <= drawing.size.width && image->size().height <= drawing.size.height)
        drawing = ZVCenterInRect(drawing, {{0, 0}, image->size()});
      // Images stand upright in the flipped view; flipped images are drawn through a
      // vertical flip.
      gc->saveGState();
      if (!m_shouldFlipImages) {
        // Moves the origin to the rect's lower left corner and turns y upwards. For a rect at y 10
        // with height 50 the origin goes to y 60, and the image's top, 50 up, lands on 10 again.
        gc->translateCTM(drawing.origin.x, RectGetMaxY(drawing));
        gc->scaleCTM(1, -1);
        drawing.origin = {0, 0};
      }
      image->drawInRect(drawing, Rect{}, BlendMode::Normal, 1, false, InterpolationQuality::High);
      // Ends the flip before the outline, label and arrow are drawn, which use the view's own
      // coordinates.
      gc->restoreGState();
    }
    if (shown && !m_shouldDrawSelectionBackground) drawSelectionForegroundInRect(imageRect);
  }
  if (m_imagePosition != ZVImageOnly) {
    const QString label = source ? source->imageBrowserLabelForItemAtIndex(*this, index) : QString();
    const Rect labelRect = rectForLabel(label, cell, imageRect, index);
    const QString text = stringForLabel(label, labelRect, index);
    // A copy, so the text can still be drawn if the cached attributes are dropped meanwhile.
    const Attributes attributes = attributesForLabel(text, cell, imageRect, index);
    zvDrawLabel(text, attributes, labelRect);
  }
  if (shouldShowPopUpAffordanceForItemAtIndex(index)) drawPopUpAffordanceForItemAtIndex(index, cell);
}

void ZVImageBrowser::drawSelectionBackgroundInRect(const Rect& rect) {
  GraphicsContext* gc = GraphicsContext::current();
  if (!gc || !m_selectionColor) return;
  gc->setFillColor(m_selectionColor->rgba());
  gc->fillRect(rect);
}

// Strokes a rounded outline 2 points outside the rect, with a soft shadow in the same colour. The
// line is 2 wide and so reaches 3 points out, within the 4 that rectForImage leaves free. Without
// a selection colour nothing is drawn.
void ZVImageBrowser::drawSelectionForegroundInRect(const Rect& rect) {
  GraphicsContext* gc = GraphicsContext::current();
  if (!gc || !m_selectionColor) return;
  const RGBAColor colour = m_selectionColor->rgba();
  gc->saveGState();
  gc->setShadowWithColor({0, -1}, 2, &colour);
  gc->beginPath();
  gc->addPath(bezierPathWithRoundedRectRadius(RectInset(rect, -2, -2), 2));
  gc->setStrokeColor(colour);
  gc->setLineWidth(2);
  gc->strokePath();
  gc->restoreGState();
}

// Without a menu no item has one. With a menu but no delegate each item has it; a delegate decides
// item by item.
bool ZVImageBrowser::hasMenuForItemAtIndex(size_t index) {
  if (!m_menu) return false;
  Ref<Object> hold(delegate());
  ZVImageBrowserDelegate* d = browserDelegate();
  return !d || d->imageBrowserShowMenuForItemAtIndex(*this, index);
}

bool ZVImageBrowser::shouldShowPopUpAffordanceForItemAtIndex(size_t index) {
  // A selected item shows the arrow even when the selection itself is not drawn.
  return hasMenuForItemAtIndex(index) && (isSelected(index) || index == m_hoveredItem);
}

void ZVImageBrowser::drawPopUpAffordanceForItemAtIndex(size_t index, const Rect& cell) {
  GraphicsContext* gc = GraphicsContext::current();
  if (!gc) return;
  const Rect p = rectForPopUpInRect(cell, index);
  gc->saveGState();
  if (index == m_hoveredPopUpItem) {
    gc->setFillColor({0.7, 0.7, 0.7, 1});
    gc->beginPath();
    // Half the width as corner radius makes the square a disc, drawn behind the arrow while the
    // pointer is on it.
    gc->addPath(bezierPathWithRoundedRectRadius(p, float(p.size.width / 2)));
    gc->fillPath();
  }
  const Rect inset = RectInset(p, 4, 4);
  // The 16 point square inset by 4 leaves 8, so r is 4. The triangle's corners lie on a circle of
  // that radius: one 4 below the centre, the others 2 above it and about 3.46 to either side.
  const double r = std::min(inset.size.width, inset.size.height) / 2;
  const Point c{inset.origin.x + inset.size.width / 2, inset.origin.y + inset.size.height / 2};
  // Pointing down in the flipped view.
  gc->beginPath();
  gc->moveToPoint({c.x, c.y + r});
  gc->addLineToPoint({c.x + 0.8660254 * r, c.y - r / 2});
  gc->addLineToPoint({c.x - 0.8660254 * r, c.y - r / 2});
  gc->closePath();
  gc->setFillColor({0, 0, 0, 1});
  gc->fillPath();
  gc->restoreGState();
}

// ---- Selection ---------------------------------------------------------------------------

void ZVImageBrowser::selectItemAtIndex(size_t index) {
  // Selecting the selected item again does not scroll, repaint or tell the delegate.
  if (isSelected(index)) return;
  Ref<ZVImageBrowser> hold(this);
  // The old item's rect must be marked for repainting before the list that names it is emptied.
  if (!m_selectionIndexes.empty()) setNeedsDisplayInRect(rectForItemAtIndex(m_selectionIndexes.front()));
  m_selectionIndexes.clear();
  // NotFound only clears the selection, and the delegate is not told.
  if (index == NotFound) return;
  m_selectionIndexes.push_back(index);
  showSelectedItem();
  setNeedsDisplayInRect(rectForItemAtIndex(index));
  Ref<Object> delegateHold(delegate());
  // The delegate is told last, when selection, scrolling and repainting are settled, so it may
  // safely select something else from here.
  if (ZVImageBrowserDelegate* d = browserDelegate()) d->imageBrowserDidSelectItemAtIndex(*this, index);
}

// Clears without telling the delegate, as selecting NotFound does.
void ZVImageBrowser::deselectAll(Object*) {
  m_selectionIndexes.clear();
  setNeedsDisplay();
}

void ZVImageBrowser::showSelectedItem() {
  if (!m_selectionIndexes.empty()) scrollRectToVisible(rectForItemAtIndex(m_selectionIndexes.front()));
}

}  // namespace vg
