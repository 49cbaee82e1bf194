/*
 * Checks the order in which a page lists its panels and top-level elements for reading: rows from
 * the top, and left to right within a row. ReadingPage supplies the page and places elements by
 * their top left corner, while RowTolerance sets how far apart the tops in one row may lie.
 * RowTolerance is declared first in each test, so the setting is in force before the page is built
 * and outlasts it.
 */
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVDarevEro/Model/Elements/GroupElement.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Shape.h"
#include "Dozoruzidov/ZVDarevEro/Model/Pages/PanelSorter.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDefaults.h"
#include "ModelTestSupport.h"
#include "Platform/Foundation/UserDefaults.h"

using namespace vg;
using namespace vg::test;

namespace {

// Sets the row tolerance through the launch arguments for the scope.
class RowTolerance {
 public:
  // The defaults are shared by the whole process, so two of these do not nest: the end of the
  // inner one clears the arguments instead of bringing back the outer value.
  explicit RowTolerance(const QString& value) {
    UserDefaults::resetStandardUserDefaults({QStringLiteral("-PanelSorterRowTolerance"), value});
  }
  ~RowTolerance() { UserDefaults::resetStandardUserDefaults({}); }
};

// Centring the 600 x 900 page on (300, 450) puts its corner at (0, 0), so the coordinates in the
// tests count from the page's corner.
struct ReadingPage {
  ReadingPage() {
    page = Page::create<Page>({600, 900}, defaultStyleForType(QStringLiteral("Page")).get());
    page->setCenter({300, 450});
  }
  // moveToPoint takes the centre, so half the size is added: x 400 and top 16 give (450, 66). The
  // returned pointer does not own the panel; the page keeps it alive.
  Panel* panelAt(double x, double top, double width = 100, double height = 100) {
    auto panel = Panel::panelWithStyleSize(defaultStyleForType(QStringLiteral("Panel")).get(), {width, height});
    panel->moveToPoint({x + width / 2, top + height / 2});
    add(panel.get());
    return panel.get();
  }
  Element* shapeAt(double x, double top, Panel* panel = nullptr) {
    auto shape = Shape::createWithSizeStyleType({20, 20}, defaultStyleForType(QStringLiteral("Shape")).get(),
                                                Shape::Rectangle);
    shape->setCenter({x + 10, top + 10});
    add(shape.get());
    if (panel) shape->setPanel(panel);
    return shape.get();
  }
  // Elements go straight to the page rather than through the comic, so the link back to the page
  // is set here as well.
  void add(Element* e) {
    page->addElement(e);
    e->setPage(page.get());
  }
  Ref<Page> page;
};

// The tops are 10 and 10.5; with no tolerance the higher panel leads although it lies further
// right.
TEST(ReadingOrder, WithoutToleranceHalfAPointStartsANewRow) {
  RowTolerance tolerance(QStringLiteral("0"));
  ReadingPage fixture;
  Panel* right = fixture.panelAt(300, 10);
  Panel* left = fixture.panelAt(10, 10.5);
  EXPECT_EQ(fixture.page->panelsInReadOrder(), (std::vector<Panel*>{right, left}));
}

// The tops 0, 8 and 16 are 8 apart, within the tolerance of 10, while 300 is far outside it. The
// panels are added out of order, so insertion order alone would not give the expected list.
TEST(ReadingOrder, RowsDriftWithinTheToleranceAndSortByLeftEdge) {
  RowTolerance tolerance(QStringLiteral("10"));
  ReadingPage fixture;
  Panel* c = fixture.panelAt(400, 16);
  Panel* a = fixture.panelAt(10, 0);
  Panel* b = fixture.panelAt(200, 8);
  Panel* below = fixture.panelAt(10, 300);
  EXPECT_EQ(fixture.page->panelsInReadOrder(), (std::vector<Panel*>{a, b, c, below}));
}

TEST(ReadingOrder, PanelsStandForTheirElementsAndOffPageElementsComeLast) {
  RowTolerance tolerance(QStringLiteral("0"));
  ReadingPage fixture;
  Panel* panel = fixture.panelAt(300, 100);
  fixture.shapeAt(10, 10, panel);  // refers to the panel without being clipped: left out
  Element* loose = fixture.shapeAt(10, 150);
  // A top of 2000 lies beyond the page's height of 900.
  Element* offPage = fixture.shapeAt(10, 2000);
  // A panel inside a group takes part through the page's panels, the group as a loose element.
  auto group = make<GroupElement>();
  auto inner = Panel::panelWithStyleSize(defaultStyleForType(QStringLiteral("Panel")).get(), {50, 50});
  // The 50 x 50 panel has its top at 525 - 25 = 500, below the loose shape's 150.
  inner->moveToPoint({100, 525});
  auto member = Shape::createWithSizeStyleType({20, 20}, defaultStyleForType(QStringLiteral("Shape")).get(),
                                               Shape::Rectangle);
  member->setCenter({20, 530});
  for (Element* e : {static_cast<Element*>(inner.get()), static_cast<Element*>(member.get())}) {
    group->addElement(e);
    e->setPage(fixture.page.get());
  }
  fixture.add(group.get());
  std::vector<Element*> expected{panel, loose, group.get(), inner.get(), offPage};
  EXPECT_EQ(fixture.page->topLevelElementsInReadOrder(), expected);
  EXPECT_EQ(fixture.page->panelsInReadOrder(), (std::vector<Panel*>{panel, inner.get()}));
}

}  // namespace
