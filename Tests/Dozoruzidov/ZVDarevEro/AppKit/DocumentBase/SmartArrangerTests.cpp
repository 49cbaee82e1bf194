// Align with one element against the page, panel membership after an align, and path
// nodes lined up on one axis.
#include "DocumentWindowTestSupport.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Arranging/ZCKSmartArranger.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/PathNode.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"

namespace vg {
namespace {

TEST(ZCKSmartArranger, OneElementAlignsAgainstThePageAndItselfTogether) {
  test::OpenDocument open;
  const Rect page = open.page()->frame();
  Shape* inside = open.addShape({200, 300}, {40, 20});
  open.dvc->selectElement(inside, false);
  open.perform("makeAlignLeft:");
  EXPECT_DOUBLE_EQ(inside->frame().minX(), page.minX());
  open.perform("makeCenteredColumn:");
  EXPECT_DOUBLE_EQ(inside->center().x, page.minX() + page.size.width / 2);
  open.perform("makeCenteredRow:");
  EXPECT_DOUBLE_EQ(inside->center().y, page.minY() + page.size.height / 2);

  // Sticking out past the left edge, its own edge is the reference: it stays.
  Shape* out = open.addShape({10, 300}, {40, 20});
  open.dvc->selectElement(out, false);
  open.perform("makeAlignLeft:");
  EXPECT_DOUBLE_EQ(out->frame().minX(), -10);
  // By the middle column, the middle of the page and the element together.
  open.perform("makeCenteredColumn:");
  EXPECT_DOUBLE_EQ(out->center().x, (-10 + page.maxX()) / 2);
  EXPECT_EQ(open.page()->frame(), page);
}

TEST(ZCKSmartArranger, AnElementAlignedOutOfItsPanelLeavesIt) {
  test::OpenDocument open;
  Stylesheet* styles = open.comic().stylesheet();
  Ref<Panel> panel = Panel::panelWithStyleSize(styles->styleWithNameType(StyleNameDefault, QStringLiteral("Panel")), {200, 100});
  panel->moveToPoint({300, 200});
  open.comic().addElementToAssembly(panel.get(), open.page());
  Shape* near = open.addShape({260, 200}, {20, 20});
  Shape* far = open.addShape({380, 220}, {20, 20});
  Shape* anchor = open.addShape({350, 600}, {20, 20});
  near->setPanel(panel.get());
  far->setPanel(panel.get());
  // Aligned to the bottom of the anchor, 600 + 10: both centres leave the panel.
  open.dvc->selectElements({near, anchor}, false);
  open.perform("makeAlignBottom:");
  EXPECT_EQ(near->panel(), nullptr);
  // Aligned left with a neighbour inside the panel: the centre stays in, the panel too.
  Shape* inside = open.addShape({230, 230}, {20, 20});
  open.dvc->selectElements({far, inside}, false);
  open.perform("makeAlignLeft:");
  EXPECT_DOUBLE_EQ(far->frame().minX(), 220);
  EXPECT_EQ(far->panel(), panel.get());
}

TEST(ZCKSmartArranger, PathNodesLineUpOnOneAxis) {
  struct Case {
    ZCKAlignment mode;
    bool onX;
    double value;
  };
  for (const Case& c : std::vector<Case>{{ZCKAlignment::Top, false, -4},
                                         {ZCKAlignment::CenteredRow, false, 8},
                                         {ZCKAlignment::Bottom, false, 20},
                                         {ZCKAlignment::Left, true, 0},
                                         {ZCKAlignment::CenteredColumn, true, 15},
                                         {ZCKAlignment::Right, true, 30}}) {
    std::vector<Ref<MutablePathNode>> held = {MutablePathNode::nodeWithPoint({0, 20}), MutablePathNode::nodeWithPoint({10, -4}),
                                       MutablePathNode::nodeWithPoint({30, 5})};
    std::vector<MutablePathNode*> nodes;
    for (const Ref<MutablePathNode>& node : held) nodes.push_back(node.get());
    ZCKSmartArranger::alignPathNodes(nodes, c.mode);
    for (size_t i = 0; i < held.size(); ++i) {
      const Point p = held[i]->location();
      EXPECT_DOUBLE_EQ(c.onX ? p.x : p.y, c.value) << int(c.mode) << " node " << i;
    }
    // The other coordinate stays.
    EXPECT_DOUBLE_EQ(c.onX ? held[1]->location().y : held[1]->location().x, c.onX ? -4 : 10);
  }
  // One node, none, or an unknown mode: nothing moves.
  Ref<MutablePathNode> lone = MutablePathNode::nodeWithPoint({3, 4});
  ZCKSmartArranger::alignPathNodes({lone.get()}, ZCKAlignment::Left);
  ZCKSmartArranger::alignPathNodes({}, ZCKAlignment::Left);
  Ref<MutablePathNode> other = MutablePathNode::nodeWithPoint({9, 9});
  ZCKSmartArranger::alignPathNodes({lone.get(), other.get()}, ZCKAlignment(6));
  EXPECT_EQ(lone->location(), (Point{3, 4}));
  EXPECT_EQ(other->location(), (Point{9, 9}));
}

}  // namespace
}  // namespace vg
