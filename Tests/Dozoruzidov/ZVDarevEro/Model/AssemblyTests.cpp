/*
 * Exercises the container behaviour that pages and groups share, then the rules special to groups.
 * Members are plain boxes placed by their centre, so expected frames can be worked out by hand.
 * The tests cover stacking order, hit testing, carrying members along when the container turns or
 * resizes, and links from members back to their container after copying and archiving. For groups
 * the geometry also flows the other way: the frame is derived from the members.
 */
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVDarevEro/Model/Elements/GroupElement.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Shape.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDefaults.h"
#include "ModelTestSupport.h"

using namespace vg;
using namespace vg::test;

namespace {

Ref<Element> box(Point center, Size size) {
  // Built on the first call and then shared by every box, so changing this style object would
  // reach all of them.
  static Ref<StyleDef> style = defaultStyleForType(QStringLiteral("Shape"));
  auto e = Element::create({size.width, size.height}, style.get());
  // Places the centre, not a corner: a 10 by 10 box at (0, 0) covers -5 to 5 on both axes.
  e->moveToPoint(center);
  return e;
}

TEST(Assembly, MovingSeveralForwardKeepsTheirOrder) {
  auto page = make<Page>();
  std::vector<Ref<Element>> all;
  for (int i = 0; i < 7; ++i) {
    all.push_back(box({double(i), 0}, {1, 1}));
    page->addElement(all.back().get());
  }
  // The target index is that of the uppermost moved element. Elements 0 and 1 leave the bottom and
  // the order becomes 2, 3, 4, 5, 6, 0, 1.
  page->moveElementsForwardToZOrderIndex({all[0].get(), all[1].get()}, 6);
  EXPECT_EQ(page->zOrderIndexOfElement(all[0].get()), 5u);
  EXPECT_EQ(page->zOrderIndexOfElement(all[1].get()), 6u);
  // Going backward, the target index is that of the lowest moved element, so the pair lands at 0
  // and 1.
  page->moveElementsBackwardToZOrderIndex({all[0].get(), all[1].get()}, 0);
  EXPECT_EQ(page->zOrderIndexOfElement(all[0].get()), 0u);
  EXPECT_EQ(page->zOrderIndexOfElement(all[1].get()), 1u);
  page->addElement(all[3].get());  // already a member: nothing
  EXPECT_EQ(page->elements().size(), 7u);
  // An index past the end is limited to the last place, here 6 of seven elements.
  page->setElementToZOrderIndex(all[2].get(), 99);
  EXPECT_EQ(page->zOrderIndexOfElement(all[2].get()), 6u);
}

TEST(Assembly, MovingBelowItsPanelClearsTheLink) {
  auto page = make<Page>();
  auto panel = Panel::panelWithStyleSize(defaultStyleForType(QStringLiteral("Panel")).get(), {10, 10});
  auto e = box({5, 5}, {2, 2});
  page->addElement(panel.get());
  page->addElement(e.get());
  e->setPanel(panel.get());
  // The panel is at index 0 and the element at 1. Moving the element to 0 puts it beneath the
  // panel, and an element below its panel cannot stay linked to it.
  page->moveElementToZOrderIndex(e.get(), 0);
  EXPECT_EQ(e->panel(), nullptr);
}

TEST(Assembly, HitsBackToFrontHiddenAndNestedPanels) {
  auto page = make<Page>();
  auto back = box({5, 5}, {10, 10});
  auto front = box({6, 6}, {10, 10});
  auto hidden = box({5, 5}, {4, 4});
  hidden->setHidden(true);
  auto group = make<GroupElement>();
  auto panel = Panel::panelWithStyleSize(defaultStyleForType(QStringLiteral("Panel")).get(), {10, 10});
  panel->moveToPoint({5, 5});
  group->addElement(panel.get());
  group->addElement(box({50, 50}, {2, 2}).get());
  // The cast gives the braced list a single element type; a GroupElement pointer beside Element
  // pointers would not deduce.
  for (auto* e : {back.get(), front.get(), hidden.get(), static_cast<Element*>(group.get())}) {
    page->addElement(e);
    e->setPage(page.get());
  }
  auto hits = page->subelementsAtPoint({5, 5});
  ASSERT_EQ(hits.size(), 3u);  // back, front, group; the hidden one is skipped
  EXPECT_EQ(hits[0], back.get());
  EXPECT_EQ(hits[2], group.get());
  page->setShowHiddenElements(true);
  EXPECT_EQ(page->subelementsAtPoint({5, 5}).size(), 4u);
  // The panel is a member of the group, not of the page. The query by class does not descend into
  // groups, while panels() and containsElement() below do.
  EXPECT_TRUE(page->subelementsAtPointOfClass({5, 5}, &Panel::staticClass()).empty());
  EXPECT_EQ(page->panels().size(), 1u);
  EXPECT_TRUE(page->containsElement(panel.get()));
}

TEST(Assembly, RotationAndResizeCarryMembers) {
  auto a = make<Assembly>();
  a->initWithSizeStyle({100, 100}, nullptr);
  a->moveToPoint({0, 0});
  auto m = box({10, 0}, {10, 10});
  a->addElement(m.get());
  a->rotateByDegrees(10);
  // The angle is absolute: turning to 10 and then to 40 ends at 40, not 50. The member circles the
  // assembly's centre, from (10, 0) to about (7.66, 6.43).
  a->rotateByDegrees(40);
  EXPECT_FLOAT_EQ(m->angle(), 40.0f);
  EXPECT_NEAR(m->center().x, 10 * std::cos(40 * M_PI / 180), 1e-4);
  EXPECT_NEAR(m->center().y, 10 * std::sin(40 * M_PI / 180), 1e-4);

  auto b = make<Assembly>();
  b->initWithSizeStyle({100, 50}, nullptr);
  b->moveToPoint({0, 0});
  auto n = box({20, 0}, {10, 10});
  b->addElement(n.get());
  // The width doubles and the height stays, so along x the member's distance from the centre goes
  // from 20 to 40 and its width from 10 to 20.
  b->resizeToSize({200, 50});
  EXPECT_NEAR(n->center().x, 40, 1e-4);
  EXPECT_NEAR(n->size().width, 20, 1e-4);
}

TEST(Assembly, CopiesAreDetachedAndEqual) {
  auto comic = make<RecordingComic>();
  auto group = make<GroupElement>();
  group->setComic(comic.get());
  group->addElement(box({0, 0}, {10, 10}).get());
  group->addElement(box({20, 0}, {10, 10}).get());
  // Taken after the two insertions above, so a later difference could come only from the copying.
  int told = comic->added;
  Ref<GroupElement> copy = dynamicCast<GroupElement>(group->copy());
  ASSERT_TRUE(copy);
  EXPECT_EQ(comic->added, told);  // the comic heard of no insertion
  EXPECT_EQ(copy->comic(), comic.get());
  ASSERT_EQ(copy->elements().size(), 2u);
  EXPECT_NE(copy->elements()[0].get(), group->elements()[0].get());
  // Copied members must point at the new group; a link left on the old one would tie the two
  // groups together.
  EXPECT_EQ(copy->elements()[0]->group(), copy.get());
  EXPECT_TRUE(copy->isEqualToElement(group.get()));
}

TEST(GroupElement, GroupingRulesAndFrameFollowsMembers) {
  auto p1 = make<Page>(), p2 = make<Page>();
  auto a = box({0, 0}, {10, 10}), b = box({30, 0}, {10, 10});
  // A single element, here still without a page, does not make a group. Below, elements on
  // different pages and a locked element are refused too.
  EXPECT_FALSE(GroupElement::elementsCanBeGrouped({a.get()}));
  a->setPage(p1.get());
  b->setPage(p2.get());
  EXPECT_FALSE(GroupElement::elementsCanBeGrouped({a.get(), b.get()}));
  b->setPage(p1.get());
  EXPECT_TRUE(GroupElement::elementsCanBeGrouped({a.get(), b.get()}));
  b->setLocked(true);
  EXPECT_FALSE(GroupElement::elementsCanBeGrouped({a.get(), b.get()}));
  b->setLocked(false);

  auto g = make<GroupElement>();
  g->addElement(a.get());
  g->addElement(b.get());
  // The boxes cover -5 to 5 and 25 to 35, so their union is 40 wide and starts at -5.
  EXPECT_EQ(g->frame(), (Rect{{-5, -5}, {40, 10}}));
  g->deleteElement(b.get());
  EXPECT_EQ(g->frame(), (Rect{{-5, -5}, {10, 10}}));
  EXPECT_EQ(b->group(), nullptr);
  g->deleteElement(a.get());
  EXPECT_EQ(g->frame(), (Rect{{-5, -5}, {10, 10}}));  // an empty group keeps its frame
}

TEST(GroupElement, ResizeScalesMembersAndARotatedGroupStaysOnThem) {
  auto g = make<GroupElement>();
  auto a = box({-40, 0}, {20, 10}), b = box({40, 0}, {20, 10});
  auto turned = box({0, 0}, {10, 20});
  turned->rotateByDegrees(90);
  for (auto* e : {a.get(), b.get(), turned.get()}) g->addElement(e);
  // The outer boxes reach from -50 to 50. The turned box lies within that span and does not widen
  // it.
  ASSERT_NEAR(g->size().width, 100, 1e-6);
  g->resizeToSize({200, g->size().height});
  EXPECT_NEAR(a->size().width, 40, 1e-4);
  EXPECT_NEAR(a->center().x, -80, 1e-4);
  // The resize doubles x only. The turned box has its own height lying along x, so the height
  // grows from 20 to 40 while its width keeps 10.
  EXPECT_NEAR(turned->size().width, 10, 1e-4);  // turned by 90: its height doubles
  EXPECT_NEAR(turned->size().height, 40, 1e-4);

  // A rotated group's frame stays centred on its members.
  auto r = make<GroupElement>();
  auto c = box({100, 100}, {10, 10}), d = box({140, 100}, {10, 10});
  r->addElement(c.get());
  r->addElement(d.get());
  r->rotateByDegrees(30);
  // Recomputes the frame from members that have already turned. Both circle (120, 100) by the same
  // angle, so their midpoint, and with it the group's centre, must not move.
  r->updateGeometryFromSubcomponents();
  EXPECT_NEAR(r->center().x, (c->center().x + d->center().x) / 2, 1e-6);
  EXPECT_NEAR(r->center().y, (c->center().y + d->center().y) / 2, 1e-6);
  // A tiny box in the very middle lies within the present frame, so adding it must not shift the
  // centre either.
  r->addElement(box({r->center().x, r->center().y}, {1, 1}).get());
  EXPECT_NEAR(r->center().x, (c->center().x + d->center().x) / 2, 1e-6);
}

TEST(GroupElement, ArchivesTheStoredAspectFlag) {
  TemporaryFolder folder;
  auto g = make<GroupElement>();
  g->setMaintainAspectRatio(true);
  g->addElement(box({0, 0}, {4, 4}).get());
  Ref<GroupElement> read = roundTrip(Value(g), folder).asRef<GroupElement>();
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->storedMaintainAspectRatio());
  // The value reported is worked out separately from the one stored: the flag was set and archived
  // as true, yet this group answers false.
  EXPECT_FALSE(read->maintainAspectRatio());
  ASSERT_EQ(read->elements().size(), 1u);
  EXPECT_EQ(read->elements()[0]->group(), read.get());
}

}  // namespace
