/*
 * Checks what else goes when selected elements are removed from a comic, and that undo and redo
 * restore both states exactly. The first test deletes bubbles and tails from two balloons and
 * looks at the page's z order, the balloons' own lists and the comic's registry, which have to
 * agree. The second deletes the captions of a thread one after the other. Setup and deletions run
 * in separate groups, so one undo takes back one deletion and never the setup.
 */
#include <gtest/gtest.h>

#include <functional>

#include "../ComicTestSupport.h"
#include "BalloonFixtures.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/Caption.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/CaptionThread.h"
#include "Platform/Foundation/UnifiedLog.h"

using namespace vg;
using namespace vg::test;

namespace {

// A tracked comic whose page also holds balloon A (two bubbles, two tails) and
// balloon B (one bubble, one tail).
struct BalloonComic : TrackedComic {
  Ref<Balloon> a = simpleBalloon(0, {100, 100}, {80, 50}, {60, 200});
  Ref<Balloon> b = simpleBalloon(0, {300, 300}, {80, 50}, {260, 400});

  // The extra bubble and tail join A before A joins the comic, so adding the balloon has to bring
  // its parts along. Above the element the page already holds, A then has index 1 and B index 2.
  BalloonComic() {
    addBubble(a.get(), {250, 100}, {80, 50});
    addTail(a.get(), {140, 200});
    group([&] {
      comic->addElementToAssembly(a.get(), page.get());
      comic->addElementToAssembly(b.get(), page.get());
    });
  }
  // Whether the balloon and every one of its parts are in the registry.
  bool registered(Balloon* balloon) const {
    for (const auto& part : balloon->elements())
      if (!comic->containsElement(part.get())) return false;
    return comic->containsElement(balloon);
  }
};

TEST(SelectionDeletion, BubblesAndTailsTakeTheirBalloonOnlyWhenItCannotStandWithoutThem) {
  struct Case {
    const char* what;
    // A function and not a list, because every case builds a new comic and its elements do not
    // exist when the table is made.
    std::function<std::vector<Element*>(BalloonComic&)> selection;
    bool aStays, bStays;
    size_t aBubbles, aTails;
  };
  // A balloon goes with its primary bubble or its last tail, while a further bubble or a spare
  // tail goes alone. The counts for A are compared only where A stays, so those in the first row
  // have no effect.
  const Case cases[] = {
      {"the primary bubble", [](BalloonComic& t) { return std::vector<Element*>{t.a->bubbles()[0]}; }, false, true, 2, 2},
      {"a further bubble", [](BalloonComic& t) { return std::vector<Element*>{t.a->bubbles()[1]}; }, true, true, 1, 2},
      {"one of two tails", [](BalloonComic& t) { return std::vector<Element*>{t.a->tails()[1]}; }, true, true, 2, 1},
      {"the only tail", [](BalloonComic& t) { return std::vector<Element*>{t.b->tails()[0]}; }, true, false, 2, 2},
      {"a balloon with its own bubble",
       [](BalloonComic& t) { return std::vector<Element*>{t.b->primaryBubble(), t.b.get(), t.a->bubbles()[1]}; }, true,
       false, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BalloonComic t;
    QStringList errors;
    UnifiedLog::setCaptureSink([&](const LogEntry& e) { errors << e.text; });
    t.group([&] { t.comic->removeElementsFromOwners(c.selection(t)); });
    UnifiedLog::setCaptureSink(nullptr);
    // The last case names a balloon together with its own bubble. Removing one must not lead to a
    // search for the other in a place it has already left, which would show up in the log.
    EXPECT_TRUE(errors.filter(QStringLiteral("has no index")).isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(t.page->zOrderIndexOfElement(t.a.get()) != Assembly::NotFound, c.aStays);
    EXPECT_EQ(t.page->zOrderIndexOfElement(t.b.get()) != Assembly::NotFound, c.bStays);
    EXPECT_EQ(t.comic->containsElement(t.a.get()), c.aStays);
    EXPECT_EQ(t.comic->containsElement(t.b.get()), c.bStays);
    if (c.aStays) {
      EXPECT_EQ(t.a->bubbles().size(), c.aBubbles);
      EXPECT_EQ(t.a->tails().size(), c.aTails);
      EXPECT_TRUE(t.registered(t.a.get()));
    }
    // One undo must bring back everything the deletion took, at the old z order indices and with
    // all parts registered, whether a whole balloon went or a single part.
    t.undo->undo();
    EXPECT_EQ(t.page->elements().size(), 3u);
    EXPECT_EQ(t.page->elements()[1].get(), t.a.get());
    EXPECT_EQ(t.page->elements()[2].get(), t.b.get());
    EXPECT_EQ(t.a->bubbles().size(), 2u);
    EXPECT_EQ(t.a->tails().size(), 2u);
    EXPECT_EQ(t.b->tails().size(), 1u);
    EXPECT_TRUE(t.registered(t.a.get()));
    EXPECT_TRUE(t.registered(t.b.get()));

    t.undo->redo();
    EXPECT_EQ(t.comic->containsElement(t.a.get()), c.aStays);
    EXPECT_EQ(t.comic->containsElement(t.b.get()), c.bStays);
    if (c.aStays) {
      EXPECT_EQ(t.a->bubbles().size(), c.aBubbles);
    }
  }
}

TEST(SelectionDeletion, DeletedCaptionsLeaveTheirThreadAndTheLastTakesTheThreadAlong) {
  TrackedComic t;
  StyleDef* style = t.comic->stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Caption"));
  auto first = Caption::captionWithStyleAndText(style, QStringLiteral("Once upon a time"));
  auto second = Caption::captionWithStyleAndText(style, QStringLiteral("there was a page"));
  first->moveToPoint({100, 100});
  second->moveToPoint({300, 100});
  // Set inside the group, since the thread exists only once it has been started from the first
  // caption. The second caption can join only after that.
  CaptionThread* thread = nullptr;
  t.group([&] {
    t.comic->addElementToAssembly(first.get(), t.page.get());
    t.comic->addElementToAssembly(second.get(), t.page.get());
    t.comic->startCaptionThread(first.get());
    thread = dynamic_cast<CaptionThread*>(t.comic->captionThreads().at(0).get());
    t.comic->addCaptionToThread(second.get(), thread);
  });
  ASSERT_TRUE(thread);
  ASSERT_EQ(thread->captions().size(), 2u);
  // Kept to show later that losing and regaining both captions leaves the text of the thread
  // unchanged.
  QString flow = thread->text()->string();

  t.group([&] { t.comic->removeElementsFromOwners({first.get()}); });
  EXPECT_EQ(first->thread(), nullptr);
  ASSERT_EQ(thread->captions().size(), 1u);
  EXPECT_EQ(thread->captions()[0].get(), second.get());
  EXPECT_FALSE(t.comic->containsElement(first.get()));

  // With its last caption the thread leaves the comic too, and the page is back to the one element
  // it began with.
  t.group([&] { t.comic->removeElementsFromOwners({second.get()}); });
  EXPECT_TRUE(t.comic->captionThreads().empty());
  EXPECT_EQ(second->thread(), nullptr);
  EXPECT_EQ(t.page->elements().size(), 1u);

  // Undo runs backwards: first the second caption returns with the thread, then the first caption.
  t.undo->undo();
  t.undo->undo();
  ASSERT_EQ(t.comic->captionThreads().size(), 1u);
  // The same thread object has to return, not a new one with equal content, or the captions would
  // point to a different thread.
  EXPECT_EQ(t.comic->captionThreads()[0].get(), thread);
  ASSERT_EQ(thread->captions().size(), 2u);
  // The first caption regains its place at the front and is not appended after the second.
  EXPECT_EQ(thread->captions()[0].get(), first.get());
  EXPECT_EQ(first->thread(), thread);
  EXPECT_EQ(second->thread(), thread);
  EXPECT_EQ(thread->text()->string(), flow);
  EXPECT_EQ(t.page->elements().size(), 3u);
  EXPECT_TRUE(t.comic->containsElement(first.get()));
}

}  // namespace
