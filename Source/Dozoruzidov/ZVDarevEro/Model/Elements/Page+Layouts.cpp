// Page layouts: a grid of panels, and layout dictionaries whose cells are stored in a
// square of 1000 by 1000 units standing for the comic's usable page area.
#include "Dozoruzidov/ZVDarevEro/Model/Elements/ComicBase.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/ModelDecoding.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"

namespace vg {

namespace {
const QString CellsKey = QStringLiteral("Cells"), NormalizedToKey = QStringLiteral("Normalized To"),
              NormalizedFromKey = QStringLiteral("Normalized From"), StyleLayoutKey = QStringLiteral("Style");
constexpr double NormalizedSide = 1000;

// The style type is asked of the class object itself, so a page or panel class that ComicBase
// substitutes is matched with its own default style.
QString styleTypeOf(const Class& cls) { return cls.callClassMethod(QStringLiteral("styleType")).string(); }
}  // namespace

// Builds the grid by taking the gutters out of the rectangle first and sharing the rest equally.
// With a width of 620, three columns and a gutter of 10, w is (620 - 20) / 3 = 200 and the columns
// start at 0, 210 and 420 from the left of rect.
Ref<Page> Page::pageWithPanelsInRect(const Rect& rect, Size pageSize, Stylesheet* stylesheet, unsigned rows,
                                     unsigned columns, float gutter) {
  StyleDef* pageStyle = stylesheet ? stylesheet->styleWithNameType(StyleNameDefault, styleTypeOf(ComicBase::pageClass())) : nullptr;
  StyleDef* panelStyle = stylesheet ? stylesheet->styleWithNameType(StyleNameDefault, styleTypeOf(ComicBase::panelClass())) : nullptr;
  // If the registered class does not produce a Page, a plain Page is used, so the caller gets a
  // page in either case.
  auto page = dynamicCast<Page>(ComicBase::pageClass().createInstance());
  if (!page) page = make<Page>();
  page->initWithSizeStyle(pageSize, pageStyle);
  // This has to come before the sizes are worked out: with zero columns the unsigned columns - 1
  // would wrap round, and the division would be by zero.
  if (rows == 0 || columns == 0) return page;
  float w = float(rect.size.width - double(gutter) * (columns - 1)) / float(columns);
  float h = float(rect.size.height - double(gutter) * (rows - 1)) / float(rows);
  for (unsigned i = 0; i < rows; ++i) {
    for (unsigned j = 0; j < columns; ++j) {
      float x = float(j) * gutter + w * float(j), y = float(i) * gutter + h * float(i);
      auto panel = Panel::panelWithStyleSize(panelStyle, {double(w), double(h)});
      // moveToPoint places the centre, hence the added half width and half height.
      panel->moveToPoint({rect.origin.x + double(x) + double(w) / 2, rect.origin.y + double(y) + double(h) / 2});
      panel->setLocked(false);
      page->addElement(panel.get());
      panel->setPage(page.get());
    }
  }
  return page;
}

// Cells that are not dictionaries, or that give no panel, are passed over. Without a cell list or
// a comic the page stays unchanged.
void Page::addPanelsFromLayout(const Dictionary& layout, Stylesheet* stylesheet) {
  ArrayPtr cells = layout.get(CellsKey).array();
  ComicBase* c = comic();
  if (!cells || !c) return;
  Size usable = c->usableSize();
  double left = c->leftMargin(), top = c->topMargin();
  auto scale = ZVAffineTransform::transform();
  // A usable area of 600 by 900 gives factors of 0.6 and 0.9, so 500 units become 300 across and
  // 450 down.
  scale->scaleXByYBy(usable.width / NormalizedSide, usable.height / NormalizedSide);
  for (const Value& cell : *cells) {
    DictionaryPtr templ = cell.dictionary();
    Ref<Panel> panel = templ ? Panel::panelWithTemplate(*templ, stylesheet) : nullptr;
    if (!panel) continue;
    // Scale first, then add the margins. The margins are already in page measure and would be
    // scaled too if the move came first.
    panel->applyTransform(scale.get());
    Point centre = panel->center();
    panel->moveToPoint({centre.x + left, centre.y + top});
    addElement(panel.get());
    panel->setPage(this);
  }
}

// Reverses addPanelsFromLayout: margins come off before scaling. Without a comic or a usable area,
// the layout has an empty cell list.
DictionaryPtr Page::asLayout() const {
  auto cells = makeArray();
  Size usable;
  double left = 0, top = 0;
  if (ComicBase* c = comic()) {
    usable = c->usableSize();
    left = c->leftMargin();
    top = c->topMargin();
  }
  if (usable.width > 0 && usable.height > 0) {
    auto scale = ZVAffineTransform::transform();
    scale->scaleXByYBy(NormalizedSide / usable.width, NormalizedSide / usable.height);
    for (Panel* p : panels()) {
      // The move and the scaling are done on a copy, so the page's own panel keeps its geometry.
      auto copy = dynamicCast<Panel>(p->copy());
      if (!copy) continue;
      Point centre = copy->center();
      copy->moveToPoint({centre.x - left, centre.y - top});
      copy->applyTransform(scale.get());
      if (DictionaryPtr templ = copy->asTemplate()) cells->push_back(Value(templ));
    }
  }
  auto layout = makeDictionary({{CellsKey, Value(cells)},
                                {NormalizedToKey, Value(stringFromSize({NormalizedSide, NormalizedSide}))},
                                {NormalizedFromKey, Value(stringFromSize(usable))}});
  if (StyleDef* style = styleDef(); style && !style->name().isEmpty()) layout->set(StyleLayoutKey, Value(style->name()));
  return layout;
}

}  // namespace vg
