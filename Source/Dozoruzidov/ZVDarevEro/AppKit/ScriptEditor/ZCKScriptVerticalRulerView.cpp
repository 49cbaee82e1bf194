/*
 * Draws the strip beside the script text and turns a press and drag on it into a stanza drag.
 * Drawing maps the dirty rectangle into the text view, walks the stanzas found there and maps
 * their line positions back, so both views must share a window. The ruler holds no stanzas of its
 * own; it asks the script view each time, and a markup notification merely asks for a redraw.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ScriptEditor/ZCKScriptVerticalRulerView.h"

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Controllers/ZCKNSBaseScriptViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ScriptEditor/ZCKScriptStanzaLookup.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ScriptEditor/ZCKScriptView.h"
#include "Dozoruzidov/ZVFoundation/ZVNotificationCenter.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Text/LayoutManager.h"
#include "Platform/Text/TextStorage.h"
#include "Platform/UI/Containers/SplitView.h"
#include "Platform/UI/Images/RasterImage.h"
#include "Platform/UI/Pasteboard/DragAndDrop.h"

namespace vg {

VG_DEFINE_CLASS(ZCKScriptVerticalRulerView)

namespace {
const QString ObserverCategory = QStringLiteral("ZCKScriptVerticalRulerView");

void strokeLine(GraphicsContext& g, Point from, Point to) {
  g.beginPath();
  g.moveToPoint(from);
  g.addLineToPoint(to);
  g.strokePath();
}
}  // namespace

ZCKScriptVerticalRulerView::~ZCKScriptVerticalRulerView() {
  // Matches the registration made during initialisation, so the centre keeps no observer entry for
  // a ruler that is gone.
  ZVNotificationCenter::defaultCenter().removeObserverCategory(this, ObserverCategory);
}

Ref<ZCKScriptVerticalRulerView> ZCKScriptVerticalRulerView::create(ScrollView* scrollView, ZCKScriptMetaDataParser* parser) {
  Ref<ZCKScriptVerticalRulerView> ruler = make<ZCKScriptVerticalRulerView>();
  ruler->initWithScrollViewScriptMetaDataParser(scrollView, parser);
  return ruler;
}

void ZCKScriptVerticalRulerView::initWithScrollViewScriptMetaDataParser(ScrollView* scrollView, ZCKScriptMetaDataParser*) {
  initWithScrollView(scrollView, Orientation::Vertical);
  setRuleThickness(Thickness);
  setReservedThicknessForMarkers(0);
  // The parser is no notifying object here: any sender's notice redraws.
  ZVNotificationCenter::defaultCenter().addObserverSelectorNameCategoryObject(
      this, &ZCKScriptVerticalRulerView::scriptMetaDataDidChange, CKScriptMarkupDidChangeNotification, ObserverCategory,
      nullptr);
  awakeFromNib();
}

void ZCKScriptVerticalRulerView::awakeFromNib() {
  // The client is what scriptView() looks at first, so it is set as soon as the scroll view is
  // known.
  if (ScrollView* scroll = scrollView()) setClientView(scroll->documentView());
}

ZCKScriptView* ZCKScriptVerticalRulerView::scriptView() const {
  if (auto* view = dynamic_cast<ZCKScriptView*>(clientView())) return view;
  ScrollView* scroll = scrollView();
  return scroll ? dynamic_cast<ZCKScriptView*>(scroll->documentView()) : nullptr;
}

void ZCKScriptVerticalRulerView::mouseDown(Event& event) {
  // Set before the base class handles the press, so that a drag which follows counts as the first
  // of this press.
  m_pressed = true;
  RulerView::mouseDown(event);
}

void ZCKScriptVerticalRulerView::mouseDragged(Event& event) {
  if (!m_pressed) return;
  // Cleared before the drag begins, so later drag events of the same press cannot start a second
  // one.
  m_pressed = false;
  if (ZCKScriptView* view = scriptView()) view->dragSelectedStanzaFromRuler(*this, event);
}

void ZCKScriptVerticalRulerView::mouseUp(Event&) { m_pressed = false; }

unsigned ZCKScriptVerticalRulerView::draggingSessionSourceOperationMask(bool) { return DragOperationCopy; }

Rect ZCKScriptVerticalRulerView::iconRectForStanzaLines(double top, double bottom, Size iconSize) const {
  // The box spans the ruler's full width and the height of the stanza's lines. A bottom above the
  // top counts as zero height and gives an empty rectangle, which the drawing code takes as no
  // icon.
  const Rect box = makeRect(0, top, bounds().size.width, std::max(0.0, bottom - top));
  if (iconSize.width <= 0 || iconSize.height <= 0 || box.size.height <= 0) return {};
  return ZVFitRectInRect(Rect{{0, 0}, iconSize}, box, false);
}

void ZCKScriptVerticalRulerView::drawHashMarksAndLabelsInRect(const Rect& rect) {
  GraphicsContext* g = GraphicsContext::current();
  if (!g) return;
  const Rect b = bounds();
  g->saveGState();
  g->setRGBFillColor(0.96, 0.96, 0.96, 1);
  g->fillRect(rect);
  g->setLineWidth(1);
  g->setRGBStrokeColor(0, 0, 0, 0.26);
  // A line one point wide is centred on its path, so the half point inset keeps it inside the
  // bounds: at width 32 it runs at 31.5 and covers 31 to 32.
  strokeLine(*g, {b.size.width - 0.5, rect.origin.y}, {b.size.width - 0.5, rect.origin.y + rect.size.height});
  bool splitVertical = false;
  // The nearest split view alone decides whether the left edge gets a line too; outer ones are not
  // looked at.
  for (View* v = superview(); v; v = v->superview())
    if (auto* split = dynamic_cast<SplitView*>(v)) {
      splitVertical = split->isVertical();
      break;
    }
  if (splitVertical) strokeLine(*g, {0.5, rect.origin.y}, {0.5, rect.origin.y + rect.size.height});

  ZCKScriptView* view = scriptView();
  LayoutManager* layout = view ? view->layoutManager() : nullptr;
  // This early return must still restore the graphics state saved above, or the colours and line
  // width would leak into later drawing.
  if (!view || !layout || !view->textStorage() || !view->textStorage()->length()) return g->restoreGState();
  // The drawn rectangle in the text view's coordinates.
  const Rect inWindow = convertRectToView(rect, nullptr);
  Rect inView = view->convertRectFromView(inWindow, nullptr);
  // The ruler lies beside the text, so its x range means nothing there. The full text width is
  // used and only the vertical extent is kept.
  inView.origin.x = 0;
  inView.size.width = view->bounds().size.width;
  const Range visible = view->characterRangeForRect(inView);
  auto toRulerY = [&](double viewY) { return convertPointFromView(view->convertPointToView({0, viewY}, nullptr), nullptr).y; };
  const double width = b.size.width - 2;
  for (uint64_t i = visible.location; i < visible.end();) {
    ZCKScriptStanzaRef stanza = view->stanzaForElementInRange({i, 1});
    if (!stanza) {
      i += 2;
      continue;
    }
    const Range range = stanza->stanzaRange();
    if (std::optional<double> top = view->topOfStanza(*stanza)) {
      if (stanza->isPage()) {
        const double y = scriptlookup::separatorLineY(toRulerY(*top));
        g->setRGBStrokeColor(1, 1, 1, 1);
        strokeLine(*g, {0, y + 1}, {width, y + 0.5});
        g->setRGBStrokeColor(0.25, 0.25, 0.25, 1);
        strokeLine(*g, {0, y}, {width, y});
      } else if (Ref<RasterImage> icon = ZCKNSBaseScriptViewController::iconForTypeName(stanza->type.value_or(QString()))) {
        // The stanza's rows: from its first line's top to its last line's bottom.
        const size_t lastGlyph = layout->glyphIndexForCharacterAtIndex(range.end() ? range.end() - 1 : 0);
        // The subtraction cannot wrap here, because topOfStanza gives a value only when the layout
        // has glyphs.
        const Rect lastLine = layout->lineFragmentRectForGlyphAtIndex(std::min(lastGlyph, layout->numberOfGlyphs() - 1));
        // Line rectangles are relative to the text container, so its origin is added, just as
        // topOfStanza does for the top edge.
        const double bottom = lastLine.origin.y + lastLine.size.height + view->textContainerOrigin().y;
        const Rect box = iconRectForStanzaLines(toRulerY(*top), toRulerY(bottom), icon->size());
        if (box.size.width > 0) {
          // Upright in the flipped ruler: mirrored about the box's middle.
          g->saveGState();
          // Together with the scale, this sends y to 2 * origin + height - y. For a box at 100
          // with height 20, 100 becomes 120 and 120 becomes 100, so the icon stays in its box.
          g->translateCTM(0, 2 * box.origin.y + box.size.height);
          g->scaleCTM(1, -1);
          icon->drawInRect(box, {}, BlendMode::Normal, 1);
          g->restoreGState();
        }
      }
    }
    i = std::max(i + 1, range.end() + 1);
  }
  g->restoreGState();
}

}  // namespace vg
