// Every model change a user can make, undone and redone through the comic's undo
// tracking on an undo manager wired as the document wires it; the saved index must
// come back byte for byte.
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleValues.h"
#include "Platform/Text/AttributedString.h"
#include "RichComic.h"

using namespace vg;
using namespace vg::test;

namespace {

// A few lines around the first difference of two archive texts.
std::string firstDifference(const QByteArray& a, const QByteArray& b) {
  // Both texts are compared line by line. When one is a prefix of the other, the loop stops at the
  // end of the shorter one, and that is where the difference is reported.
  QList<QByteArray> la = a.split('\n'), lb = b.split('\n');
  qsizetype i = 0;
  while (i < la.size() && i < lb.size() && la[i] == lb[i]) ++i;
  // The index starts at 0 and the reported line number at 1.
  std::string out = "line " + std::to_string(i + 1) + "\n";
  // Shows six lines before the difference and three after it, clamped at the start of the text.
  // With i = 10 the lines numbered 5 to 14 are printed, and a side that has run out shows the end
  // mark.
  for (qsizetype k = std::max<qsizetype>(0, i - 6); k < i + 4; ++k) {
    out += "  " + std::string(k < la.size() ? la[k].constData() : "<end>");
    out += "   |   " + std::string(k < lb.size() ? lb[k].constData() : "<end>") + "\n";
  }
  return out;
}

// Adds the undo and redo check to the prepared comic and its undo manager. Each change stays made
// after its check, so the checks of one test build on each other and their order matters.
struct UndoSweep : UndoSweepComic {
  QByteArray text() { return archiveText(comic.get(), folder); }

  // The change in one undo group: it must change the index, undo must give back the
  // index from before and redo the one after. The change stays made.
  template <class F>
  void check(const char* name, F change) {
    SCOPED_TRACE(name);
    QByteArray before = text();
    // Everything the change does falls into one group, so the single undo below has to take all of
    // it back, however many setters it calls.
    group(change);
    QByteArray after = text();
    // Guards against a check that proves nothing. A failed assertion here leaves only this
    // function, so the later checks of the test still run.
    ASSERT_NE(before, after) << "the change changed nothing";
    // Catches a change that reaches the archive without being recorded for undo.
    ASSERT_TRUE(undo->canUndo());
    undo->undo();
    QByteArray undone = text();
    // Compares inside a plain truth check so that a failure prints the few lines around the
    // difference instead of two whole archives.
    EXPECT_TRUE(undone == before) << "undo: " << firstDifference(before, undone);
    ASSERT_TRUE(undo->canRedo());
    // Redo replays what the undo manager recorded. The change itself is not called again, so
    // objects created inside it are made only once.
    undo->redo();
    QByteArray redone = text();
    EXPECT_TRUE(redone == after) << "redo: " << firstDifference(after, redone);
  }
};

TEST(ComicUndoSweep, EveryElementChangeUndoesAndRedoesToTheSameIndex) {
  UndoSweep t;
  StyleDef* userShapeStyle = nullptr;
  // Takes the last shape style in the list as the one to switch to. Restyling with the style the
  // shape already has would change nothing and fail the check.
  if (ArrayPtr shapes = t.comic->stylesheet()->stylesForType(QStringLiteral("Shape")))
    userShapeStyle = shapes->back().as<StyleDef>();
  ASSERT_NE(userShapeStyle, nullptr);
  // Created outside the checks because the group, ungroup and remove steps further down use the
  // same shape again.
  Ref<Shape> added = Shape::createWithSizeStyleType({40, 40}, t.style(QStringLiteral("Shape")), 0);
  added->moveToPoint({520, 700});

  t.check("add", [&] { t.comic->addElementToAssembly(added.get(), t.page.get()); });
  t.check("move", [&] { t.shape->moveToPoint({150, 420}); });
  t.check("resize", [&] { t.shape->resizeToSize({90, 70}); });
  t.check("rotate", [&] { t.shape->rotateByDegrees(40); });
  t.check("hide and lock", [&] {
    t.shape->setHidden(true);
    t.shape->setLocked(true);
  });
  // The next four checks work on one value in sequence. The second override gives the revert
  // something to remove, whatever restyling did with the first.
  t.check("override", [&] { t.shape->setValueForKey(Value(6.0f), StyleStrokeWidth); });
  t.check("restyle", [&] { t.shape->applyNewStyle(userShapeStyle); });
  t.check("override again", [&] { t.shape->setValueForKey(Value(7.0f), StyleStrokeWidth); });
  t.check("revert to style", [&] { t.shape->revertToStyle(); });
  t.check("shape type", [&] { t.shape->setType(5); });
  t.check("bring to front", [&] { t.page->moveElementsForwardToZOrderIndex({t.shape.get()}, t.page->frontmostZOrderIndex()); });
  t.check("send to back", [&] { t.page->moveElementsBackwardToZOrderIndex({t.shape.get()}, 0); });
  // Two changes in one step: the element is moved first and then raised just above the panel. The
  // panel's index is read inside the change, as the earlier reordering may have shifted it.
  t.check("forward over a panel", [&] {
    t.loose->moveToPoint({200, 150});
    t.page->moveElementsForwardToZOrderIndex({t.loose.get()}, t.page->zOrderIndexOfElement(t.panel.get()) + 1);
  });
  t.check("group", [&] { t.page->groupElements({t.shape.get(), added.get()}); });
  // The group was created inside the previous change, so it is reached through its member. That
  // also finds the group as it stands after undo and redo.
  t.check("ungroup", [&] { t.page->ungroup(dynamic_cast<GroupElement*>(t.shape->group())); });
  t.check("remove", [&] { t.comic->removeElementsFromOwners({added.get()}); });
  t.check("edit text", [&] {
    t.caption->setString(MutableAttributedString::withString(QStringLiteral("Later that night")).get());
  });
  t.check("balloon move", [&] { t.balloon->moveToPoint({380, 380}); });
  t.check("tail tip drag", [&] { t.balloon->tails().front()->moveEndPoint({420, 520}); });
  // The edited flag and the new curvature point are set in one group, and a single undo must
  // restore both.
  t.check("tail bend", [&] {
    Tail* tail = t.balloon->tails().front();
    Ref<MutablePathNode> node = MutablePathNode::nodeWithPoint({360, 470});
    tail->setIsEdited(true);
    tail->setCurvature(node.get());
  });
  t.check("balloon type", [&] { t.balloon->changeType(2); });
  t.check("balloon text", [&] {
    t.balloon->primaryBubble()->setString(MutableAttributedString::withString(QStringLiteral("Hi")).get());
  });
  // The tail joins the balloon first, then gets its control points, and the balloon's geometry is
  // refreshed last. Undo has to remove the tail together with everything derived from it.
  t.check("add tail", [&] {
    Ref<Tail> tail = Tail::tailForBalloon(t.balloon.get());
    t.comic->addElementToAssembly(tail.get(), t.balloon.get());
    tail->resetControlPoints();
    t.balloon->updateGeometryFromSubcomponents();
  });
  t.check("group move", [&] { t.grouped->moveToPoint({150, 650}); });
  t.check("caption leaves its thread", [&] { t.comic->removeCaptionFromThread(t.following.get(), t.caption->thread()); });
  t.check("lettering move", [&] { t.bent->moveToPoint({320, 300}); });
  // Works on a mutable copy, so the live envelope changes only when replacePath is called. The
  // fifth node moves by 10 across and 25 in y, which is enough to alter the archive.
  t.check("envelope reshape", [&] {
    Ref<MutablePath> envelope = t.bent->path()->mutableCopyPath();
    if (auto* bottom = dynamic_cast<MutablePathNode*>(envelope->nodes()[4].get()))
      bottom->changeLocation({bottom->location().x + 10, bottom->location().y + 25});
    t.bent->setBottomNodeIsEdited(true);
    t.bent->replacePath(envelope.get());
  });
  t.check("lettering text", [&] { t.bent->changeString(QStringLiteral("KABOOM")); });
  t.check("lettering effect", [&] { t.bent->setSpread(4); });
  t.check("layout path", [&] {
    Ref<ZVBezierPath> layout = make<ZVBezierPath>();
    layout->moveToPoint({80, 450});
    layout->curveToPointControlPoint1ControlPoint2({420, 520}, {150, 380}, {350, 600});
    t.lined->replaceLayoutPath(layout.get());
  });
  t.check("shape path", [&] {
    Ref<ZVBezierPath> outline = ZVBezierPath::bezierPathWithLineFromTo({250, 600}, {380, 640});
    t.line->replacePath(outline.get());
  });
}

TEST(ComicUndoSweep, EveryPictureChangeUndoesAndRedoesToTheSameIndex) {
  // Starts from a new comic, so nothing done by the element checks carries over.
  UndoSweep t;
  // Each check demands a change, so the picture has to start out flipped on this axis for setting
  // it to false to count.
  t.check("flip by setter", [&] { t.picture->setFlippedHorizontalAxis(false); });
  // Goes through the generic key access instead of a setter, a second route that has to be
  // recorded for undo just the same.
  t.check("flip by key", [&] { t.picture->setValueForKey(Value(true), QStringLiteral("flippedVerticalAxis")); });
  t.check("correction", [&] { t.picture->setValueForKey(Value(0.7), QStringLiteral("brightness")); });
  // Depends on the check before it, which leaves the brightness at 0.7 and so gives the reset
  // something to undo.
  t.check("correction reset", [&] { t.picture->reset(); });
  t.check("picture look", [&] { t.picture->setValueForKey(Value(true), StyleImageInvert); });
  t.check("replace picture", [&] { t.picture->replaceImageHandle(t.other.get()); });
  t.check("stamp picture", [&] { t.stamp->setImageHandle(t.photo.get()); });
  t.check("drop into panel", [&] {
    t.comic->addImageHandleToPanelOnPageAtPointReplace(t.photo.get(), t.panel.get(), t.page.get(), {200, 150}, false);
  });
  t.check("drop onto page", [&] {
    t.comic->addImageHandleToPageAtPointResizeImageToFit(t.other.get(), t.page.get(), {100, 650}, true);
  });
  t.check("art work", [&] { t.artPage->setArtWork(t.other.get()); });
  t.check("art guide", [&] {
    auto guide = make<RadialArtGuide>();
    guide->setCenter({40, 40});
    t.artPage->addArtGuide(guide.get());
  });
  // The previous check leaves its guide in place, so index 0 is sure to exist.
  t.check("art guide removed", [&] { t.artPage->removeObjectFromArtGuidesAtIndex(0); });
}

TEST(ComicUndoSweep, EveryPageStyleAndFormatChangeUndoesAndRedoesToTheSameIndex) {
  UndoSweep t;
  t.check("add page", [&] { t.comic->addPage(t.comic->newPage().get()); });
  // The target counts positions before the page is taken out, so 0 to 2 moves the first page one
  // place back. With a target of 1 the order would stay the same.
  t.check("move page", [&] { t.comic->movePageFromTo(0, 2); });
  t.check("delete page", [&] { t.comic->deletePage(t.second.get()); });
  t.check("master page use", [&] { t.page->setUseMasterPage(false); });
  t.check("page numbering", [&] {
    t.page->setRestartPageNumber(true);
    t.page->setNewPageNumber(3);
  });
  t.check("page fill override", [&] { t.page->setValueForKey(styleGradientWithSingleColor(styleColorCalibratedRGB(1, 1, 0, 1)), StyleFillGradient); });
  // Edits the shared style and not an element, so the change belongs to the stylesheet and undo
  // has to reach it there.
  t.check("style value", [&] { t.style(QStringLiteral("Shape"))->setValueForKey(Value(9.0f), StyleStrokeWidth); });
  // Held outside the checks because the next three use it in turn: it is added, applied to the
  // panel and then deleted while the panel still uses it. Undoing the deletion must bring back
  // both the style and the panel's use of it.
  Ref<StyleDef> extra = t.comic->stylesheet()->newUserDefinedStyleForType(QStringLiteral("Panel"));
  t.check("add style", [&] { t.comic->stylesheet()->addStyleType(extra.get(), QStringLiteral("Panel")); });
  t.check("apply style", [&] { t.panel->applyNewStyle(extra.get()); });
  t.check("delete style", [&] { t.comic->deleteStyleOfType(extra.get(), QStringLiteral("Panel")); });
  t.check("margin", [&] { t.comic->setLeftMargin(40); });
  // Installing a format also resizes the pages and the master page, so undo has to restore those
  // sizes along with the format.
  t.check("page format", [&] { t.comic->setPageFormat(PageFormat::pageFormatWithName(QStringLiteral("A4")).get()); });
  t.check("facing pages", [&] { t.comic->setFacingPages(true); });
}

}  // namespace
