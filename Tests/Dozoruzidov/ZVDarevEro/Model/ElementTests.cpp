/*
 * Checks how drawing elements behave: their bounding boxes, change notifications, style overrides,
 * copies and XML archive form. A test builds elements from a default style, changes them and
 * compares the result, and the archive tests either write and read back through a temporary folder
 * or feed in hand-written XML. An element draws its look from a style plus its own overrides, and
 * its links to a comic, page and panel decide whether extents are cached, changes are posted and
 * points are clipped. Those links therefore have to be set before the step that depends on them.
 */
#include <gtest/gtest.h>

#include <functional>

#include <QFile>
#include <QRegularExpression>

#include "Dozoruzidov/ZVDarevEro/Model/Elements/ElementKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/GroupElement.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Shape.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDefaults.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "ModelTestSupport.h"
#include "Platform/Graphics/RectFunctions.h"

using namespace vg;
using namespace vg::test;

namespace {

// Adds nothing to Object: it only serves as an observer identity, so that a key counts as
// observed. What gets posted is read from a NotificationLog instead.
class Watcher : public Object {};

Ref<StyleDef> shapeStyle() { return defaultStyleForType(QStringLiteral("Shape")); }

// Compares within 1e-4, because rotation and the 0.1 hairline leave rounding errors. The
// expectations are not fatal, so all four numbers are reported when a box is wrong, at these lines
// rather than at the caller's.
void expectRect(const Rect& r, double x, double y, double w, double h) {
  EXPECT_NEAR(r.origin.x, x, 1e-4);
  EXPECT_NEAR(r.origin.y, y, 1e-4);
  EXPECT_NEAR(r.size.width, w, 1e-4);
  EXPECT_NEAR(r.size.height, h, 1e-4);
}

TEST(ElementGeometry, ExtentsFollowAngleStrokeAndShadow) {
  auto style = shapeStyle();
  style->changeBoolValueForKey(false, StyleStrokeEnabled);
  auto e = Element::create({100, 50}, style.get());
  // The point is the centre: 200 - 100/2 = 150 and 100 - 50/2 = 75 give the corner of the extent.
  e->moveToPoint({200, 100});
  expectRect(e->extent(), 150, 75, 100, 50);
  // Turning happens about the centre, so (200, 100) stays put while the sides swap: 200 - 50/2 =
  // 175 and 100 - 100/2 = 50.
  e->rotateByDegrees(90);
  expectRect(e->extent(), 175, 50, 50, 100);
  // The angle is set, not added: 0 after 90 brings back the upright 100 by 50 box, on which the
  // numbers below rest.
  e->rotateByDegrees(0);
  // Stroke off: the outline's 0.1 hairline.
  expectRect(e->strokedExtent(), 149.95, 74.95, 100.1, 50.1);
  // Width times the outline count unless compact.
  style->changeBoolValueForKey(true, StyleStrokeEnabled);
  style->changeFloatValueForKey(2, StyleStrokeWidth);
  style->changeIntValueForKey(3, StyleStrokeOutlineCount);
  // 2 times 3 outlines is 6, half of it on each side: 150 - 3 = 147 and 100 + 6 = 106. The style
  // is changed after the element was made from it, so the element must follow its style's current
  // values.
  expectRect(e->strokedExtent(), 147, 72, 106, 56);
  style->changeBoolValueForKey(true, StyleStrokeOutlineCompact);
  // Compact outlines count once: a width of 2 puts 1 on each side, so 150 - 1 = 149 and 100 + 2 =
  // 102.
  expectRect(e->strokedExtent(), 149, 74, 102, 52);
}

TEST(ElementGeometry, ShadowGrowsTheStyledExtent) {
  auto style = shapeStyle();
  style->changeBoolValueForKey(false, StyleStrokeEnabled);
  style->changeBoolValueForKey(true, StyleShadowEnabled);
  style->changeFloatValueForKey(5, StyleShadowXOffset);
  style->changeFloatValueForKey(5, StyleShadowYOffset);
  style->changeFloatValueForKey(3, StyleShadowBlurRadius);
  // 99.9 plus the 0.1 hairline makes a round 100, which keeps the shadow arithmetic readable.
  auto e = Element::create({99.9, 99.9}, style.get());
  e->moveToPoint({50, 50});  // stroked extent (0, 0, 100, 100) with the hairline
  // The result is the union of the stroked box and the shadow box. In x the shadow spans 0 + 5 - 3
  // = 2 to 100 + 5 + 3 = 108, so the union runs from 0 to 108. A positive y offset moves the
  // shadow towards smaller y: it spans 0 - 5 - 3 = -8 to 100 - 5 + 3 = 98, so the union runs from
  // -8 to 100.
  expectRect(e->styledExtent(), 0, -8, 108, 108);
}

TEST(ElementGeometry, CachedStyledExtentOnlyWhileTracking) {
  auto comic = make<RecordingComic>();
  auto e = Element::create({10, 10}, shapeStyle().get());
  e->setComic(comic.get());
  comic->tracking = true;
  // This first read under tracking fills the cache. Without it the resize below would have no
  // older value to be compared with.
  Rect first = e->styledExtent();
  e->setSize({20, 20});
  EXPECT_EQ(e->styledExtent(), first);  // cached while tracking
  comic->tracking = false;
  EXPECT_NE(e->styledExtent(), first);
  e->beginTransaction(kZCKElementTransactionExtent);
  e->endTransaction();
  // With tracking off, a finished extent transaction leaves the cache as the empty rectangle, not
  // as the last computed extent.
  EXPECT_EQ(e->cachedStyledExtent(), Rect{});
}

TEST(ElementGeometry, WidthKeepsTheExtentCornerAndHitTestRespectsThePanel) {
  auto e = Element::create({100, 50}, shapeStyle().get());
  e->moveToPoint({100, 100});
  e->rotateByDegrees(30);
  Point corner = e->extent().origin;
  // The corner can only stay if the centre moves. At 30 degrees the box is 100·cos 30 + 50·sin 30,
  // about 111.6 wide, and grows to about 163.6 at width 160; with a fixed centre the corner would
  // shift by about 26.
  e->setWidth(160);
  EXPECT_NEAR(e->extent().origin.x, corner.x, 1e-6);
  EXPECT_NEAR(e->extent().origin.y, corner.y, 1e-6);
  // Setting the extent's x moves the element as a whole, so the unrotated width is still 160
  // afterwards.
  e->setExtentX(0);
  EXPECT_NEAR(e->extentX(), 0, 1e-6);
  EXPECT_DOUBLE_EQ(e->width(), 160);

  auto panel = Panel::panelWithStyleSize(defaultStyleForType(QStringLiteral("Panel")).get(), {50, 50});
  auto clipped = Element::create({100, 100}, shapeStyle().get());
  // Neither object is moved, so the panel covers 0 to 50 and the element 0 to 100 on both axes.
  // The point (80, 80) is thus inside the element but outside its panel, which tells clipped from
  // unclipped hit testing.
  clipped->setPanel(panel.get());
  clipped->setShouldClip(true);
  EXPECT_TRUE(clipped->containsPoint({25, 25}));
  EXPECT_FALSE(clipped->containsPoint({80, 80}));
  // Passing false leaves the panel out of the test, and only the element's own extent decides.
  EXPECT_TRUE(clipped->containsPointWithinClipPath({80, 80}, false));
  EXPECT_FALSE(clipped->containsPointWithinClipPath({120, 50}, false));  // outside the extent
}

TEST(ElementNotifications, PostedOncePerOutermostChangeAndOnlyOnAPage) {
  auto page = make<Page>();
  auto e = Element::create({10, 10}, shapeStyle().get());
  auto watcher = make<Watcher>();
  e->addObserver(watcher.get(), ElementKey::center);
  NotificationLog log{ElementWillChangeNotification, ElementDidChangeNotification};
  e->setCenter({1, 1});
  EXPECT_TRUE(log.entries.empty());  // no page, no notification
  e->setPage(page.get());
  // Nested pairs for one key count as a single change: two wills and two dids leave one entry of
  // each kind. Every will needs its matching did for the change to close.
  e->willChangeValueForKey(ElementKey::center);
  e->willChangeValueForKey(ElementKey::center);
  e->didChangeValueForKey(ElementKey::center);
  e->didChangeValueForKey(ElementKey::center);
  // A log entry is the notification's name, a colon and the key. The text of
  // ElementDidChangeNotification is "ElementChangedNotification", so it is spelled out here.
  EXPECT_EQ(log.entries, (std::vector<QString>{ElementWillChangeNotification + ":center",
                                               "ElementChangedNotification:center"}));
  log.entries.clear();
  e->setCenter({2, 2});
  EXPECT_EQ(log.entries.size(), 2u);
  log.entries.clear();
  // transactionName is watched but never a model property; transactionLevel is.
  e->addObserver(watcher.get(), ElementKey::transactionName);
  e->addObserver(watcher.get(), ElementKey::transactionLevel);
  e->beginTransaction(QStringLiteral("drag"));
  EXPECT_EQ(log.entries, (std::vector<QString>{ElementWillChangeNotification + ":transactionLevel",
                                               "ElementChangedNotification:transactionLevel"}));
  EXPECT_TRUE(e->isInTransaction());
  e->endTransaction();
  EXPECT_FALSE(e->isInTransaction());
  EXPECT_FALSE(e->canCoalesceChangesForKeyPath(ElementKey::transactionName));
  // Every observed key is removed by hand. The watcher is declared after the element, so its
  // reference would otherwise be released first, with the observations still in place.
  e->removeObserver(watcher.get(), ElementKey::center);
  e->removeObserver(watcher.get(), ElementKey::transactionName);
  e->removeObserver(watcher.get(), ElementKey::transactionLevel);
}

// Moving, resizing and rotating an element on a page tell of it whether or not anything
// observes the element (one on a template page, or after undo tracking ended).
TEST(ElementNotifications, GeometryChangesOnAPageAreToldUnobserved) {
  struct Case {
    const char* key;
    std::function<void(Element&)> change;
  };
  const Case cases[] = {
      {"center", [](Element& e) { e.moveToPoint({40, 40}); }},
      {"size", [](Element& e) { e.setSize({30, 20}); }},
      {"angle", [](Element& e) { e.rotateByDegrees(15); }},
  };
  auto page = make<Page>();
  for (const Case& c : cases) {
    auto e = Element::create({10, 10}, shapeStyle().get());
    // A precondition of the whole case: with an observer present, the entries below would not show
    // that unobserved changes are told.
    ASSERT_FALSE(e->hasObservers());
    NotificationLog log{ElementWillChangeNotification, ElementDidChangeNotification};
    c.change(*e);
    EXPECT_TRUE(log.entries.empty()) << c.key << ": no page, no notification";
    e->setPage(page.get());
    // The same change runs a second time with the same values, for example size 30 by 20 on an
    // element already that size. The pair is still expected, so equal values must not be filtered
    // out before posting.
    c.change(*e);
    EXPECT_EQ(log.entries, (std::vector<QString>{ElementWillChangeNotification + ":" + c.key,
                                                 QStringLiteral("ElementChangedNotification:") + c.key}));
  }
}

TEST(ElementStyle, OverridesStayMinimal) {
  auto style = shapeStyle();
  auto e = Element::create({10, 10}, style.get());
  // 1 is already the style's own stroke width, so nothing is stored. An override exists only while
  // it differs from the style, which is why going from 4 back to 1 below removes it.
  e->setValueForKey(Value(1.0f), StyleStrokeWidth);
  EXPECT_FALSE(e->hasStyleOverrides());
  e->setValueForKey(Value(4.0f), StyleStrokeWidth);
  EXPECT_TRUE(e->hasOverrideForKey(StyleStrokeWidth));
  EXPECT_FLOAT_EQ(e->floatValueForKey(StyleStrokeWidth), 4.0f);
  e->setValueForKey(Value(1.0), StyleStrokeWidth);  // equal in value, another number kind
  EXPECT_FALSE(e->hasStyleOverrides());
  // A key that is no style fragment must not end up among the overrides.
  e->setValueForKey(Value(5), QStringLiteral("nofragment"));
  EXPECT_FALSE(e->hasStyleOverrides());
  EXPECT_TRUE(e->valueForKey(QStringLiteral("fill_valid")).toBool());
  EXPECT_FALSE(e->valueForKey(QStringLiteral("shape_valid")).toBool());
  auto panel = Panel::panelWithStyleSize(defaultStyleForType(QStringLiteral("Panel")).get(), {5, 5});
  EXPECT_TRUE(panel->valueForKey(QStringLiteral("isKindOfPanel")).toBool());
  EXPECT_FALSE(e->valueForKey(QStringLiteral("isKindOfPanel")).toBool());
}

TEST(ElementStyle, ApplyRevertAndRedefine) {
  auto comic = make<RecordingComic>();
  auto sheet = Stylesheet::defaultStylesheetForTypes({QStringLiteral("Shape")});
  // Sheet and comic are linked in both directions before any element edits the style, since the
  // steps below go through the comic's undo manager and the sheet's styles.
  sheet->setComic(comic.get());
  comic->sheet = sheet.get();
  StyleDef* base = sheet->styleWithNameType(StyleNameDefault, QStringLiteral("Shape"));
  auto a = Element::create<Shape>({10, 10}, base);
  auto b = Element::create<Shape>({10, 10}, base);
  a->setComic(comic.get());
  auto watcher = make<Watcher>();
  a->addObserver(watcher.get(), StyleStrokeWidth, ObservingOptionOld | ObservingOptionNew);
  a->setValueForKey(Value(6.0f), StyleStrokeWidth);

  comic->undo->beginUndoGrouping();
  // Moves the override of 6 into the shared style and clears it on the element. The other shape
  // sees 6 as well, although it was never touched.
  a->updateStyleFromOverrides();
  comic->undo->endUndoGrouping();
  EXPECT_FALSE(a->hasStyleOverrides());
  EXPECT_FLOAT_EQ(b->floatValueForKey(StyleStrokeWidth), 6.0f);  // every sharer sees it
  EXPECT_TRUE(comic->undo->canUndo());

  a->setValueForKey(Value(9.0f), StyleStrokeWidth);
  Ref<StyleDef> fresh = a->newStyleFromOverrides();
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->name(), QStringLiteral("UserStyle0000"));
  EXPECT_FLOAT_EQ(fresh->floatValueForKey(StyleStrokeWidth), 9.0f);
  a->applyNewStyle(fresh.get());
  EXPECT_EQ(a->styleDef(), fresh.get());
  EXPECT_FALSE(a->hasStyleOverrides());
  a->setValueForKey(Value(2.0f), StyleStrokeWidth);
  // The override is 2, while the base style has held 6 since the update above. The two differ, so
  // an override must remain after the switch; only reverting drops it.
  a->adaptToStyle(base);
  EXPECT_TRUE(a->hasStyleOverrides());
  a->revertToStyle();
  EXPECT_FALSE(a->hasStyleOverrides());
  a->removeObserver(watcher.get(), StyleStrokeWidth);

  auto artPanel = make<ArtPanel>();
  auto panel = make<Panel>();
  auto shape = make<Shape>();
  // An art panel shares the type of a panel. Types that do not match, and an empty list, give an
  // empty string rather than a fallback type.
  EXPECT_EQ(Element::commonStyleType({panel.get(), artPanel.get()}), QStringLiteral("Panel"));
  EXPECT_TRUE(Element::commonStyleType({panel.get(), shape.get()}).isEmpty());
  EXPECT_TRUE(Element::commonStyleType({}).isEmpty());
}

TEST(ElementCopy, CopiesFlagsLinksAndOverridesButNotLocks) {
  auto page = make<Page>();
  auto group = make<GroupElement>();
  auto e = Element::create({10, 20}, shapeStyle().get());
  e->setLocked(true);
  e->setPinned(true);
  e->setGroup(group.get());
  e->setPage(page.get());
  e->setHidden(true);
  e->setValueForKey(Value(3.0f), StyleStrokeWidth);
  Ref<Element> c = dynamicCast<Element>(e->copy());
  ASSERT_TRUE(c);
  EXPECT_FALSE(c->locked());
  EXPECT_FALSE(c->pinned());
  EXPECT_EQ(c->group(), nullptr);
  EXPECT_EQ(c->page(), page.get());
  EXPECT_TRUE(c->virgin());
  // The copy counts as equal although it lost the lock, the pin and the group, so equality does
  // not look at these three.
  EXPECT_TRUE(c->isEqualToElement(e.get()));
  // Equality tolerates small differences in the centre: 0.0005 still passes, while 0.002 below
  // does not.
  c->setCenter({e->center().x + 0.0005, e->center().y});
  EXPECT_TRUE(c->isEqualToElement(e.get()));
  c->setCenter({e->center().x + 0.002, e->center().y});
  EXPECT_FALSE(c->isEqualToElement(e.get()));
}

TEST(ElementCoding, WritesKeysInOrderWithTheRectForm) {
  TemporaryFolder folder;
  auto e = Element::create({30, 40}, shapeStyle().get());
  // A frame is stored by its corner: 25 - 30/2 = 10 and 40 - 40/2 = 20, the x and y expected in
  // the XML.
  e->moveToPoint({25, 40});
  e->setHidden(true);
  QString file = folder.file(QStringLiteral("e.xml"));
  registerModelClasses();
  ASSERT_TRUE(ZVXMLArchiver::archiveRootObjectToFileCustomNamespacePrefixUrl(Value(e), file, QStringLiteral("xg"),
                                                                             QStringLiteral("http://vignora/xg")));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // White space between tags is dropped, so the search below does not depend on how the writer
  // indents.
  QString xml = QString::fromUtf8(f.readAll()).replace(QRegularExpression(QStringLiteral(">\\s+<")), QStringLiteral("><"));
  EXPECT_TRUE(xml.contains(QStringLiteral("<xg:frame><zv:rect zva:x=\"10\" zva:y=\"20\" zva:w=\"30\" zva:h=\"40\"/></xg:frame>")))
      << xml.left(900).toStdString();
  qsizetype last = -1;
  for (const char* key : {"frame", "angle", "pinned", "lock", "hidden", "clipToFrame", "page", "panel", "group", "style",
                          "styleOverrides"}) {
    // A missing key gives -1, which is never greater than the last position, so absence fails just
    // like wrong order. The search for "style" also matches "styleOverrides"; if that came first,
    // both would be found at the same place and the second comparison would fail.
    qsizetype at = xml.indexOf(QStringLiteral("<xg:%1").arg(QString::fromUtf8(key)));
    EXPECT_GT(at, last) << key;
    last = at;
  }
  Ref<Element> read = roundTrip(Value(e), folder).asRef<Element>();
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->hidden());
  EXPECT_FALSE(read->pinned());
  EXPECT_EQ(read->frame(), e->frame());
}

// Written by hand as another writer of the format would: no flags, no angle, the legacy
// clip source, a page slot holding a style and an absurd frame.
TEST(ElementCoding, ReadsLegacyKeysAndRefusesWrongClasses) {
  QByteArray xml =
      "<?xml version=\"1.0\"?><xg:Page xmlns:xg=\"x\" xmlns:zv=\"z\" xmlns:zva=\"a\" zva:oid=\"1\">"
      "<xg:frame><zv:rect zva:x=\"0\" zva:y=\"0\" zva:w=\"500\" zva:h=\"800\"/></xg:frame>"
      "<xg:elements><zv:array>"
      "<xg:Panel zva:oid=\"2\"><xg:frame><zv:rect zva:x=\"10\" zva:y=\"10\" zva:w=\"100\" zva:h=\"100\"/></xg:frame>"
      "<xg:page><zv:object-ref zva:oid=\"1\"/></xg:page></xg:Panel>"
      "<xg:Element zva:oid=\"3\"><xg:frame><zv:rect zva:x=\"nan\" zva:y=\"0\" zva:w=\"1e300\" zva:h=\"5\"/></xg:frame>"
      "<xg:clipToFrame><zv:number zva:number=\"1\" zva:type=\"c\"/></xg:clipToFrame>"
      "<xg:page><zv:object-ref zva:oid=\"1\"/></xg:page>"
      "<xg:group><xg:StyleDef zva:oid=\"9\"/></xg:group>"
      "<xg:clipSource><zv:object-ref zva:oid=\"2\"/></xg:clipSource></xg:Element>"
      "<zv:string zva:string=\"stray\"/>"
      "</zv:array></xg:elements></xg:Page>";
  ArrayPtr warnings = makeArray();
  Ref<Page> page = readXML(xml, warnings).asRef<Page>();
  ASSERT_TRUE(page);
  // Fatal, because the lines below index into the list. The stray string is not an element and
  // must not take a slot.
  ASSERT_EQ(page->elements().size(), 2u);
  Element* e = page->elements()[1].get();
  // The old clipSource reference to object 2 ends up as the element's panel link.
  EXPECT_EQ(e->panel(), page->elements()[0].get());
  EXPECT_TRUE(e->isClipped());
  // The group slot held a StyleDef, so the link stays null instead of pointing to an object of the
  // wrong class.
  EXPECT_EQ(e->group(), nullptr);
  EXPECT_FALSE(e->hidden());
  EXPECT_EQ(e->angle(), 0.0f);
  // The frame had x "nan" and width 1e300. Both must come out as usable numbers, or every later
  // extent would be spoiled by them.
  EXPECT_TRUE(std::isfinite(e->frame().origin.x));
  EXPECT_LE(e->size().width, 1e7);
  EXPECT_GE(warnings->size(), 3u);
}

TEST(ElementCoding, ClippingSurvivesWhenThePanelLiesAbove) {
  TemporaryFolder folder;
  auto page = make<Page>();
  auto picture = Element::create({50, 50}, shapeStyle().get());
  auto panel = Panel::panelWithStyleSize(defaultStyleForType(QStringLiteral("Panel")).get(), {80, 80});
  page->addElement(picture.get());
  page->addElement(panel.get());  // the panel is written after the element it clips
  // The links to the page are set by hand here, so that both elements carry them into the archive.
  // The cast gives both list entries one common type.
  for (Element* e : {picture.get(), static_cast<Element*>(panel.get())}) e->setPage(page.get());
  picture->setPanel(panel.get());
  // The clip flag is written ahead of the panel link, and the picture ahead of the panel. Reading
  // must therefore not lose the flag while the panel is still unknown.
  picture->setShouldClip(true);
  Ref<Page> read = roundTrip(Value(page), folder).asRef<Page>();
  ASSERT_TRUE(read);
  ASSERT_EQ(read->elements().size(), 2u);
  EXPECT_EQ(read->elements()[0]->panel(), read->elements()[1].get());
  EXPECT_TRUE(read->elements()[0]->isClipped());
}

TEST(ElementCoding, ACycleInTheTreeIsRefused) {
  QByteArray xml =
      "<?xml version=\"1.0\"?><xg:GroupElement xmlns:xg=\"x\" xmlns:zv=\"z\" xmlns:zva=\"a\" zva:oid=\"1\">"
      "<xg:elements><zv:array><xg:GroupElement zva:oid=\"2\"><xg:elements><zv:array>"
      "<zv:object-ref zva:oid=\"1\"/><zv:object-ref zva:oid=\"2\"/>"
      "</zv:array></xg:elements></xg:GroupElement></zv:array></xg:elements></xg:GroupElement>";
  ArrayPtr warnings = makeArray();
  Ref<GroupElement> group = readXML(xml, warnings).asRef<GroupElement>();
  ASSERT_TRUE(group);
  ASSERT_EQ(group->elements().size(), 1u);
  auto* inner = dynamic_cast<GroupElement*>(group->elements()[0].get());
  ASSERT_TRUE(inner);
  // The inner group named its own parent and itself as children. Both references are dropped,
  // while the inner group stays in the outer one.
  EXPECT_TRUE(inner->elements().empty());
  EXPECT_FALSE(warnings->empty());
  group->styledExtent();  // terminates
}

TEST(ElementCoding, AnElementNamedInManyPlacesStandsInTheFirst) {
  // One element written once and then named again in the same list, in a second group
  // and in the outer group: it stands only where it was first read, and it is warned of.
  QByteArray xml =
      "<?xml version=\"1.0\"?><xg:GroupElement xmlns:xg=\"x\" xmlns:zv=\"z\" xmlns:zva=\"a\" zva:oid=\"1\">"
      "<xg:elements><zv:array>"
      "<xg:GroupElement zva:oid=\"2\"><xg:elements><zv:array><xg:Element zva:oid=\"5\"/>"
      "<zv:object-ref zva:oid=\"5\"/><zv:object-ref zva:oid=\"5\"/></zv:array></xg:elements></xg:GroupElement>"
      "<xg:GroupElement zva:oid=\"3\"><xg:elements><zv:array><zv:object-ref zva:oid=\"5\"/></zv:array></xg:elements></xg:GroupElement>"
      "<zv:object-ref zva:oid=\"5\"/>"
      "</zv:array></xg:elements></xg:GroupElement>";
  ArrayPtr warnings = makeArray();
  Ref<GroupElement> group = readXML(xml, warnings).asRef<GroupElement>();
  ASSERT_TRUE(group);
  ASSERT_EQ(group->elements().size(), 2u);
  auto* first = dynamic_cast<GroupElement*>(group->elements()[0].get());
  auto* second = dynamic_cast<GroupElement*>(group->elements()[1].get());
  ASSERT_TRUE(first && second);
  // Element 5 stands once in group 2 despite three mentions there. Group 3 loses its only entry
  // and stays as an empty group, and the outer list holds just the two groups.
  EXPECT_EQ(first->elements().size(), 1u);
  EXPECT_TRUE(second->elements().empty());
  EXPECT_FALSE(warnings->empty());
}

}  // namespace
