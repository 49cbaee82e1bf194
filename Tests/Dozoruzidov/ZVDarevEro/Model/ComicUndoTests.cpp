/*
 * Exercises undo and redo of a comic from the outside: a test changes the model inside group(),
 * steps the undo stack and compares the result with the state before. One group() call makes one
 * undo step however many changes it holds, so the number of undo() calls has to match the number
 * of groups to be taken back. TrackedComic and UndoSweepComic supply the comic, its elements and
 * the stack, with observation already running when a test starts. Later tests rely on this pairing
 * while they cover z order, styles, pictures, paused tracking and the notifications sent along the
 * way.
 */
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "ComicTestSupport.h"
#include "RichComic.h"

using namespace vg;
using namespace vg::test;

namespace {

TEST(ComicUndo, ChangesInOneGroupCoalesceAndRedoRestoresTheLastValue) {
  TrackedComic t;
  // The same key goes false, true, false, true within one group. Undo has to return to the value
  // before the first change and redo to the one after the last; with an even number of flips the
  // two would be equal and the checks would prove nothing.
  t.group([&] {
    t.shape->setHidden(true);
    t.shape->setHidden(false);
    t.shape->setHidden(true);
  });
  EXPECT_EQ(t.undo->undoCount(), 1u);
  EXPECT_TRUE(t.comic->isDirty());
  t.undo->undo();
  EXPECT_FALSE(t.shape->hidden());
  t.undo->redo();
  EXPECT_TRUE(t.shape->hidden());

  // The shape has no stroke width of its own at this point, so undo has to remove the override.
  // Writing the style's value back as an override would look the same when read, which is why the
  // check asks for the override itself.
  t.group([&] { t.shape->setValueForKey(Value(4.0f), StyleStrokeWidth); });
  t.undo->undo();
  EXPECT_FALSE(t.shape->hasOverrideForKey(StyleStrokeWidth));
}

TEST(ComicUndo, PageInsertionUndoesAndRedoes) {
  TrackedComic t;
  auto second = t.comic->newPage();
  t.group([&] { t.comic->addPage(second.get()); });
  ASSERT_EQ(t.comic->pages().size(), 2u);
  t.undo->undo();
  EXPECT_EQ(t.comic->pages().size(), 1u);
  t.undo->redo();
  ASSERT_EQ(t.comic->pages().size(), 2u);
  // Identity is compared, so redo has to put back the page object that was taken out and not an
  // equal copy; references such as `second` stay valid across undo and redo.
  EXPECT_EQ(t.comic->pages()[1].get(), second.get());
  // The page is observed again after the redo.
  t.group([&] { second->setUseMasterPage(false); });
  // If the reinserted page were no longer observed, the group above would have recorded nothing
  // and this call would take back the insertion, leaving useMasterPage false.
  t.undo->undo();
  EXPECT_TRUE(second->useMasterPage());
}

TEST(ComicUndo, PageFormatChangeIsUndoneByTheOldFormatObject) {
  TrackedComic t;
  // Kept only to compare addresses: an equal format object with a left margin of 18 would pass the
  // margin checks below but not this one.
  PageFormat* before = t.comic->pageFormat();
  t.group([&] { t.comic->setLeftMargin(50); });
  EXPECT_EQ(t.comic->leftMargin(), 50.0f);
  t.undo->undo();
  EXPECT_EQ(t.comic->pageFormat(), before);
  EXPECT_EQ(t.comic->leftMargin(), 18.0f);
  EXPECT_EQ(t.comic->marginOffset(), (Point{18, 18}));
}

TEST(ComicUndo, ElementsAddedWhilePausedAreTrackedAfterResuming) {
  TrackedComic t;
  // Cleared first, so that the later check can tell whether changes made during the pause mark the
  // comic dirty.
  t.comic->setDirty(false);
  t.comic->pauseUndoTracking();
  auto late = makeShape({10, 10}, {5, 5});
  t.comic->addElementToAssembly(late.get(), t.page.get());
  t.shape->setHidden(true);
  EXPECT_EQ(t.undo->undoCount(), 0u);
  EXPECT_FALSE(t.comic->isDirty());
  t.comic->resumeUndoTracking();
  // `late` joined during the pause, so undoing its lock shows that resuming starts to observe it.
  // The shape was hidden during the pause as well; undo therefore leads back to hidden, the state
  // at the moment of resuming, not to the visible state before the pause.
  t.group([&] {
    late->setLocked(true);
    t.shape->setHidden(false);
  });
  EXPECT_TRUE(t.comic->isDirty());
  t.undo->undo();
  EXPECT_FALSE(late->locked());
  EXPECT_TRUE(t.shape->hidden());
}

TEST(ComicUndo, EndingWhilePausedRemovesTheObservations) {
  TrackedComic t;
  t.comic->pauseUndoTracking();
  // Ending has to work from the paused state too and leave neither the shape nor the page with
  // observers. The resume that follows must not revive a session that has ended; only a new begin
  // attaches the observers again.
  t.comic->endUndoTracking();
  EXPECT_FALSE(t.shape->hasObservers());
  EXPECT_FALSE(t.page->hasObservers());
  t.comic->resumeUndoTracking();  // nothing to resume
  EXPECT_FALSE(t.comic->undoTrackingIsActive());
  t.comic->beginUndoTracking();
  EXPECT_TRUE(t.shape->hasObservers());
}

TEST(ComicUndo, DeletedElementComesBackWithItsPlaceAndRegistry) {
  TrackedComic t;
  auto other = makeShape({50, 50}, {5, 5});
  // The second element lies above the shape, so the shape has index 0 of two. An undo that merely
  // appended the deleted element would put it at index 1 and fail the order check below.
  t.group([&] { t.comic->addElementToAssembly(other.get(), t.page.get()); });
  t.group([&] { t.comic->removeElementsFromOwners({t.shape.get()}); });
  EXPECT_FALSE(t.comic->containsElement(t.shape.get()));
  EXPECT_EQ(t.page->elements().size(), 1u);
  t.undo->undo();
  EXPECT_TRUE(t.comic->containsElement(t.shape.get()));
  ASSERT_EQ(t.page->elements().size(), 2u);
  EXPECT_EQ(t.page->elements()[0].get(), t.shape.get());
  EXPECT_EQ(t.shape->comic(), t.comic.get());
}

TEST(ComicUndo, StyleValueChangeOnStylesheetUndoes) {
  TrackedComic t;
  StyleDef* style = t.shape->styleDef();
  ASSERT_NE(style, nullptr);
  auto sheetStyle = t.comic->stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Shape"));
  // Done outside group(), as preparation: from here on the shape uses the style object held by the
  // stylesheet, and the change below is made on that style and not on the element.
  t.shape->switchToStyle(sheetStyle);
  double before = sheetStyle->valueForKey(StyleStrokeWidth).toDouble();
  t.group([&] { sheetStyle->setValueForKey(Value(9.0f), StyleStrokeWidth); });
  t.undo->undo();
  EXPECT_DOUBLE_EQ(sheetStyle->valueForKey(StyleStrokeWidth).toDouble(), before);
}

}  // namespace

namespace {

// The class names of a page's elements, in z order.
std::vector<QString> classesOnPage(const Page& page) {
  // Two elements of the same class that changed places would give the same list, so this compares
  // the sequence of classes and not the identity of the elements.
  std::vector<QString> names;
  for (const auto& e : page.elements()) names.push_back(e->objectClass().name());
  return names;
}

TEST(ComicUndo, PicturesDroppedIntoAPanelUndoTheirPlaceInTheZOrder) {
  UndoSweepComic t;
  // The page of a rich comic holds, among others, a panel, its picture and a caption.
  std::vector<QString> before = classesOnPage(*t.page);
  size_t registered = t.comic->elements().size();
  Ref<Image> dropped;
  t.group([&] {
    // With false as the last argument the picture already in the panel stays, and the new one is
    // placed directly above it.
    dropped = t.comic->addImageHandleToPanelOnPageAtPointReplace(t.other.get(), t.panel.get(), t.page.get(), {200, 150}, false);
  });
  ASSERT_NE(dropped, nullptr);
  EXPECT_EQ(t.page->zOrderIndexOfElement(dropped.get()), t.page->zOrderIndexOfElement(t.picture.get()) + 1);
  t.undo->undo();
  // One undo has to reverse the whole drop: the place on the page as well as the entry in the
  // comic's registry. `dropped` still holds the picture, so the page can be asked for it and
  // answers NotFound.
  EXPECT_EQ(classesOnPage(*t.page), before);
  EXPECT_EQ(t.page->zOrderIndexOfElement(dropped.get()), Assembly::NotFound);
  EXPECT_TRUE(t.comic->containsElement(t.caption.get()));
  EXPECT_EQ(t.comic->elements().size(), registered);
}

TEST(ComicUndo, FrontAndBackMovesUndoAndAPictureMovedOverAPanelJoinsIt) {
  UndoSweepComic t;
  // A copy of the list, which later moves do not alter. The list runs from back to front, so the
  // frontmost element is back() and z index 0 is front().
  ElementList order = t.page->elements();
  t.group([&] { t.page->moveElementsForwardToZOrderIndex({t.shape.get()}, t.page->frontmostZOrderIndex()); });
  EXPECT_EQ(t.page->elements().back().get(), t.shape.get());
  t.undo->undo();
  EXPECT_EQ(t.page->elements(), order);
  t.group([&] { t.page->moveElementsBackwardToZOrderIndex({t.stamp.get()}, 0); });
  EXPECT_EQ(t.page->elements().front().get(), t.stamp.get());
  t.undo->undo();
  EXPECT_EQ(t.page->elements(), order);

  // Moving the picture to a point over the panel does not make it a member, since it still lies
  // below the panel. Raising it to the index just above the panel does, and undoing that one step
  // has to end the membership together with the z move.
  t.group([&] { t.loose->moveToPoint({200, 150}); });
  ASSERT_EQ(t.loose->panel(), nullptr);
  t.group([&] { t.page->moveElementsForwardToZOrderIndex({t.loose.get()}, t.page->zOrderIndexOfElement(t.panel.get()) + 1); });
  EXPECT_EQ(t.loose->panel(), t.panel.get());
  t.undo->undo();
  EXPECT_EQ(t.loose->panel(), nullptr);
}

TEST(ComicUndo, PagesPostElementChanges) {
  UndoSweepComic t;
  EXPECT_EQ(t.page->page(), t.page.get());
  // Each change is expected as a pair, will before did, and the second pair must not start until
  // the first is complete. The log is compared as a whole, so an extra or repeated notification
  // fails as well.
  NotificationLog log({ElementWillChangeNotification, ElementDidChangeNotification});
  t.group([&] {
    t.page->setUseMasterPage(false);
    t.page->setValueForKey(Value(true), StyleFillEnabled);
  });
  EXPECT_EQ(log.entries, (std::vector<QString>{
                             QStringLiteral("ElementWillChangeNotification:useMasterPage"),
                             QStringLiteral("ElementChangedNotification:useMasterPage"),
                             QStringLiteral("ElementWillChangeNotification:fill_enabled"),
                             QStringLiteral("ElementChangedNotification:fill_enabled"),
                         }));
}

// Every element class observes its geometry keys.
TEST(ComicUndo, EveryElementClassTracksItsGeometryKeys) {
  // Has to run before the loop, which sees only the classes that allClasses() returns.
  registerModelClasses();
  auto keysOf = [](const Class& cls, const char* method) {
    QSet<QString> keys;
    // A result that is not an array leaves the set empty. For the undoable keys this makes the
    // subset check fail as soon as the class has any geometry key.
    if (ArrayPtr list = cls.callClassMethod(QString::fromLatin1(method)).array())
      for (const Value& v : *list) keys.insert(v.string());
    return keys;
  };
  int checked = 0;
  for (const Class* cls : Class::allClasses()) {
    if (!cls->isSubclassOf(Element::staticClass()) || !cls->respondsToClassMethod(QStringLiteral("geometryProperties")))
      continue;
    QSet<QString> geometry = keysOf(*cls, "geometryProperties");
    QSet<QString> undoable = keysOf(*cls, "otherUndoableProperties");
    // QSet::contains with a set as argument is a subset test: each geometry key has to be among
    // the undoable ones, while further undoable keys are allowed.
    EXPECT_TRUE(undoable.contains(geometry)) << cls->name().toStdString();
    ++checked;
  }
  // Keeps the test from passing on an empty or badly filtered class list, where the loop would
  // check nothing.
  EXPECT_GE(checked, 15);
  for (const char* key : {"startPoint", "endPoint", "curvature"}) EXPECT_TRUE(Tail::otherUndoableProperties().contains(QString::fromLatin1(key)));
  for (const char* key : {"path", "layoutPath", "scalePoints"}) EXPECT_TRUE(Lettering::otherUndoableProperties().contains(QString::fromLatin1(key)));
}

TEST(ComicUndo, UndoingAStyleChangeOrAStyleDeletionLeavesTheElementFollowingItsStyle) {
  UndoSweepComic t;
  Ref<Shape> plain = Shape::createWithSizeStyleType({30, 30}, t.style(QStringLiteral("Shape")), 0);
  t.group([&] { t.comic->addElementToAssembly(plain.get(), t.page.get()); });
  Shape* line = plain.get();  // no overrides of its own
  StyleDef* own = line->styleDef();
  Ref<StyleDef> other = t.comic->stylesheet()->newUserDefinedStyleForType(QStringLiteral("Shape"));
  other->setValueForKey(Value(13.0f), StyleStrokeWidth);
  t.group([&] { t.comic->stylesheet()->addStyleType(other.get(), QStringLiteral("Shape")); });
  // A separate group from the one that added the style, so the next undo takes back only the
  // switch and leaves `other` in the stylesheet.
  t.group([&] { line->applyNewStyle(other.get()); });
  t.undo->undo();
  EXPECT_EQ(line->styleDef(), own);
  EXPECT_FALSE(line->hasStyleOverrides());
  t.undo->redo();
  EXPECT_EQ(line->styleDef(), other.get());
  EXPECT_FALSE(line->hasStyleOverrides());
  // Deleting the style in use sends the line back to its default style. Undo has to restore both
  // the style and the line's link to it, again without turning style values into overrides.
  t.group([&] { t.comic->deleteStyleOfType(other.get(), QStringLiteral("Shape")); });
  EXPECT_EQ(line->styleDef(), own);
  t.undo->undo();
  EXPECT_EQ(line->styleDef(), other.get());
  EXPECT_FALSE(line->hasStyleOverrides());
  // Shows that the link is live: the line reports 8 and not the 13 it had when the style was
  // applied, because it reads the width from the style.
  t.group([&] { other->setValueForKey(Value(8.0f), StyleStrokeWidth); });
  EXPECT_EQ(line->valueForKey(StyleStrokeWidth).toDouble(), 8.0);
}

TEST(ComicUndo, PictureEditsUndo) {
  UndoSweepComic t;
  t.group([&] { t.picture->setValueForKey(Value(0.9), QStringLiteral("brightness")); });
  t.group([&] { t.picture->filterSettings()->setContrast(2); });
  t.group([&] { t.picture->setFlippedVerticalAxis(true); });
  t.group([&] { t.picture->setValueForKey(Value(false), QStringLiteral("flippedHorizontalAxis")); });
  // Read before the picture is replaced, since undoing the replacement has to restore the frame as
  // well as the image handle.
  Size frame = t.picture->size();
  t.group([&] { t.picture->replaceImageHandle(t.other.get()); });
  t.group([&] { t.stamp->setImageHandle(t.photo.get()); });
  t.group([&] { t.artPage->setArtWork(t.other.get()); });
  t.group([&] { t.artPage->addArtGuide(make<GridArtGuide>().get()); });
  // Eight groups above, eight steps here; a change that recorded nothing or split into two steps
  // would leave at least one value wrong below. Adding a group means raising this number.
  for (int i = 0; i < 8; ++i) t.undo->undo();
  EXPECT_DOUBLE_EQ(t.picture->filterSettings()->brightness(), 0.4);
  EXPECT_DOUBLE_EQ(t.picture->filterSettings()->contrast(), 1.3);
  EXPECT_FALSE(t.picture->flippedVerticalAxis());
  EXPECT_TRUE(t.picture->flippedHorizontalAxis());
  EXPECT_EQ(t.picture->imageHandle(), t.photo.get());
  EXPECT_EQ(t.picture->size(), frame);
  EXPECT_EQ(t.stamp->imageHandle(), t.other.get());
  EXPECT_EQ(t.artPage->artWork(), t.photo.get());
  EXPECT_EQ(t.artPage->countOfArtGuides(), 4u);
}

}  // namespace
