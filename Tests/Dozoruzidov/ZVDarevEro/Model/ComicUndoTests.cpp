#include <gtest/gtest.h>

#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "ComicTestSupport.h"

using namespace vg;
using namespace vg::test;

namespace {

TEST(ComicUndo, ChangesInOneGroupCoalesceAndRedoRestoresTheLastValue) {
  TrackedComic t;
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
  EXPECT_EQ(t.comic->pages()[1].get(), second.get());
  // The page is observed again after the redo.
  t.group([&] { second->setUseMasterPage(false); });
  t.undo->undo();
  EXPECT_TRUE(second->useMasterPage());
}

TEST(ComicUndo, PageFormatChangeIsUndoneByTheOldFormatObject) {
  TrackedComic t;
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
  t.comic->setDirty(false);
  t.comic->pauseUndoTracking();
  auto late = makeShape({10, 10}, {5, 5});
  t.comic->addElementToAssembly(late.get(), t.page.get());
  t.shape->setHidden(true);
  EXPECT_EQ(t.undo->undoCount(), 0u);
  EXPECT_FALSE(t.comic->isDirty());
  t.comic->resumeUndoTracking();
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
  t.shape->switchToStyle(sheetStyle);
  double before = sheetStyle->valueForKey(StyleStrokeWidth).toDouble();
  t.group([&] { sheetStyle->setValueForKey(Value(9.0f), StyleStrokeWidth); });
  t.undo->undo();
  EXPECT_DOUBLE_EQ(sheetStyle->valueForKey(StyleStrokeWidth).toDouble(), before);
}

}  // namespace
