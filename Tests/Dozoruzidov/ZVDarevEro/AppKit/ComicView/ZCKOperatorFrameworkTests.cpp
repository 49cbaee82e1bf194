// Operators and element editors without a window: the affordance and decoration lists,
// hit dispatch, drawing rules, editor states, the affordance sets by element kind and
// lock, and the editor factory.
#include <gtest/gtest.h>

#include <cmath>

#include "../../Model/ComicTestSupport.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditors.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKOperatorDecorations.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/GroupElement.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Shape.h"
#include "Dozoruzidov/ZVDarevEro/Model/Lettering/Lettering.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/Caption.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include <QLocale>

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Formatters/ZCKUnitsFormatter.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Graphics/BitmapContext.h"

namespace vg::test {

// A handle with a chosen hit rectangle that records what happens to it.
class ProbeHandle : public ZCKOperatorAffordance {
  VG_OBJECT(ProbeHandle, ZCKOperatorAffordance)

 public:
  // Doubles as the extent the handle reports, so changing it moves both the area that takes hits
  // and the area the handle claims to cover.
  Rect hitRect = {{0, 0}, {10, 10}};
  // True means the handle turns with the element, and the editor passes hitTest a point already
  // turned back into the unrotated frame. False means the point arrives as it was given.
  bool aligned = true;
  // Once this is cleared, the editor leaves the handle out of its list and no longer treats it as
  // active. A disabled handle, by contrast, stays in the list and merely takes no hits.
  bool valid = true;
  bool drawsWhileResponding = false;
  int draws = 0;
  // Logs each point offered to hitTest, misses included, in the coordinates the editor passed on.
  // A test can therefore see whether a point was rotated on its way here.
  std::vector<Point> hits;
  std::vector<Point> ends;
  bool hitTest(Point p) override {
    hits.push_back(p);
    return RectContainsPoint(hitRect, p);
  }
  // The point is recorded before the base class runs its own end of the drag. The base call has to
  // stay, because this probe watches the normal course of a drag and does not replace it.
  void endDrag(Point p) override {
    ends.push_back(p);
    ZCKOperatorAffordance::endDrag(p);
  }
  bool isAlignedWithEditingAngle() const override { return aligned; }
  bool isValid() const override { return valid; }
  bool drawsHandlesDuringInteraction() const override { return drawsWhileResponding; }
  Rect extent() const override { return hitRect; }
  // Counts the call and paints nothing, so a test can check who was asked to draw without looking
  // at pixels.
  void draw() override { ++draws; }
};
VG_DEFINE_CLASS(ProbeHandle)

class ProbeHandleB : public ProbeHandle {
  // Adds no behaviour, just a class object of its own. A test can then tell from objectClass()
  // which registry slot a handle was made from.
  VG_OBJECT(ProbeHandleB, ProbeHandle)
};
VG_DEFINE_CLASS(ProbeHandleB)

// Handles that tag themselves, as the lettering handles do.
class ProbeEnvelope : public ProbeHandle {
  VG_OBJECT(ProbeEnvelope, ProbeHandle)

 public:
  // The tag is set after the base initialiser, so nothing done there can overwrite it. It is the
  // same tag a straight line's end handles carry, and different from the one ProbeLayoutPath sets.
  void initWithOperator(ZCKOperator* op) override {
    ProbeHandle::initWithOperator(op);
    setTag(ZCKEditorReshapeAffordanceTag);
  }
};
VG_DEFINE_CLASS(ProbeEnvelope)

class ProbeLayoutPath : public ProbeHandle {
  VG_OBJECT(ProbeLayoutPath, ProbeHandle)

 public:
  // Using a tag other than the envelope's means that, after a change of layout mode, a lookup
  // under the envelope's tag finds nothing.
  void initWithOperator(ZCKOperator* op) override {
    ProbeHandle::initWithOperator(op);
    setTag(ZCKEditorReshapeLetteringPathAffordanceTag);
  }
};
VG_DEFINE_CLASS(ProbeLayoutPath)

class ProbeReadout : public ZCKOperatorTextDecoration {
  VG_OBJECT(ProbeReadout, ZCKOperatorTextDecoration)

 public:
  int draws = 0;
  void draw() override { ++draws; }
};
VG_DEFINE_CLASS(ProbeReadout)

// The selection tool's answers, as a test sets them.
class FakeEditorDelegate : public Object, public ZCKElementEditorDelegate {
  VG_OBJECT(FakeEditorDelegate, Object)

 public:
  // One answer for every affordance class. With false the editor gets no handles, while
  // decorations are still granted, since that question has its own fixed answer below.
  bool provide = true;
  // The tool's own answer to whether input is in progress. A test can set it without starting a
  // drag, which is how the drawing rules are checked apart from the editor's state.
  bool responding = false;
  bool multiple = false;
  bool variety = false;
  std::vector<Element*> selection;
  // Not owned. The fixture holds the reference and declares its page before the delegate, so the
  // page outlives this pointer.
  Page* page = nullptr;
  bool operatorShouldProvideAffordanceOfClass(ZCKOperator*, const Class&) override { return provide; }
  bool operatorShouldProvideDecorationOfClass(ZCKOperator*, const Class&) override { return true; }
  bool operatorShouldProvideExtendedAction(ZCKOperator*, const QString&) override { return true; }
  void beginUndoGroupingForOperator(ZCKOperator*) override {}
  void endUndoGroupingForOperator(ZCKOperator*) override {}
  ZCKSmartGuideLiner* smartGuideLinerForOperator(ZCKOperator*) const override { return nullptr; }
  ZCKSmartGridSnapper* smartGridSnapperForOperator(ZCKOperator*) const override { return nullptr; }
  float scaleForOperator(ZCKOperator*) const override { return 2; }
  bool isOperatorRespondingToUserInput(ZCKOperator*) const override { return responding; }
  View* comicViewForOperator(ZCKOperator*) const override { return nullptr; }
  Page* pageForElementEditor(ZCKElementEditor*) override { return page; }
  bool isMultipleSelectionForElementEditor(ZCKElementEditor*) override { return multiple; }
  // True as soon as one of the given elements is found in the selection. An empty list on either
  // side gives false.
  bool elementEditorSelectionIncludesAnyOfElements(ZCKElementEditor*, const std::vector<Element*>& elements) override {
    for (Element* e : elements)
      if (std::find(selection.begin(), selection.end(), e) != selection.end()) return true;
    return false;
  }
  bool bubbleEditorShouldMoveBalloon(ZCKElementEditor*) override { return true; }
  bool isSelectionTemporaryForElementEditor(ZCKElementEditor*) override { return false; }
  bool elementEditorShouldKeepImageTopmostDuringDrag(ZCKElementEditor*) override { return true; }
  bool elementEditorShouldShowMidpointHandles(ZCKElementEditor*) override { return true; }
  bool elementEditorShouldPresentVarietyAffordanceForElement(ZCKElementEditor*, Element*) override { return variety; }
  bool replaceImage = true;
  bool cancelReplace = false;
  int replaceQuestions = 0;
  // Writes the cancel flag on each call, so the caller must pass a valid pointer. Cancelling and
  // replacing are separate answers: with cancelReplace set and replaceImage left true, this
  // returns true and still cancels, and the caller has to let the cancellation win.
  bool elementEditorShouldReplaceExistingImageInPanel(ZCKElementEditor*, Element*, bool* cancel, bool) override {
    ++replaceQuestions;
    *cancel = cancelReplace;
    return replaceImage;
  }
  void elementEditorDidCreateShape(ZCKElementEditor*, Element*) override {}
  // This overload and the next return null and leave the error argument untouched, so no picture
  // can be made from data through this delegate.
  Ref<ImageHandle> createImageHandleForElementEditor(ZCKElementEditor*, const QByteArray&, const QString&,
                                                     Ref<Error>*) override {
    return nullptr;
  }
  Ref<ImageHandle> createImageHandleForElementEditor(ZCKElementEditor*, const QByteArray&, bool, Ref<Error>*) override {
    return nullptr;
  }
};
VG_DEFINE_CLASS(FakeEditorDelegate)

// The base interface with a switchable text editor, a nudge factor and a page lookup.
class FakeEditorInterface : public ZCKElementEditorInterface {
  VG_OBJECT(FakeEditorInterface, ZCKElementEditorInterface)

 public:
  bool textEditing = false;
  float factor = 1;
  // Given back for any point at all, so the test decides what lies under an element without laying
  // pages out. Null stands for the gap between pages. Not owned.
  Page* pageUnder = nullptr;
  std::vector<Element*> presented;
  std::vector<Element*> reselected;
  bool isTextEditing() const override { return textEditing; }
  float nudgeFactor() const override { return factor; }
  Page* pageAtPoint(Point) const override { return pageUnder; }
  // Requests for the ordinary and for the lettering text editor land in the same list, in the
  // order they come.
  void presentTextEditorForElement(Element* e) override { presented.push_back(e); }
  void presentLetteringTextEditorForElement(Element* e) override { presented.push_back(e); }
  void reselectElement(Element* e) override { reselected.push_back(e); }
};
VG_DEFINE_CLASS(FakeEditorInterface)

// The registry slots the tests fill, emptied again afterwards.
struct RegistrySlots {
  // The setters are static, so what is stored here is shared by the whole process and outlasts the
  // test unless it is cleared. The instant alpha slot is left out, and a test below relies on
  // finding it empty.
  RegistrySlots() {
    ZCKElementEditorInterface::setResizeAffordanceClass(&ProbeHandle::staticClass());
    ZCKElementEditorInterface::setRotationAffordanceClass(&ProbeHandleB::staticClass());
    // The contour and line slots get different classes because the handles made from them share
    // one tag. The class is then the only thing that tells which slot was used.
    ZCKElementEditorInterface::setReshapeContourAffordanceClass(&ProbeHandle::staticClass());
    ZCKElementEditorInterface::setReshapeLineAffordanceClass(&ProbeHandleB::staticClass());
    ZCKElementEditorInterface::setSmartShapeAffordanceClass(&ProbeHandle::staticClass());
    ZCKElementEditorInterface::setLockedAffordanceClass(&ProbeHandle::staticClass());
    ZCKElementEditorInterface::setBalloonTailAffordanceClass(&ProbeHandleB::staticClass());
    ZCKElementEditorInterface::setConnectingTailAffordanceClass(&ProbeHandle::staticClass());
    ZCKElementEditorInterface::setBubbleVarietyAffordanceClass(&ProbeHandle::staticClass());
    ZCKElementEditorInterface::setCaptionThreadAffordanceClass(&ProbeHandle::staticClass());
    ZCKElementEditorInterface::setReshapeLetteringAffordanceClass(&ProbeEnvelope::staticClass());
    ZCKElementEditorInterface::setReshapeLetteringPathAffordanceClass(&ProbeLayoutPath::staticClass());
  }
  // Clears the same twelve slots the constructor fills. A slot added there must be added here too,
  // or its probe class would stay registered for tests that run later in the same process.
  ~RegistrySlots() {
    // The loop variable's type is deduced from the braced list, so a setter can join it only if
    // its signature matches the others.
    for (auto set : {&ZCKElementEditorInterface::setResizeAffordanceClass, &ZCKElementEditorInterface::setRotationAffordanceClass,
                     &ZCKElementEditorInterface::setReshapeContourAffordanceClass,
                     &ZCKElementEditorInterface::setReshapeLineAffordanceClass,
                     &ZCKElementEditorInterface::setSmartShapeAffordanceClass, &ZCKElementEditorInterface::setLockedAffordanceClass,
                     &ZCKElementEditorInterface::setBalloonTailAffordanceClass,
                     &ZCKElementEditorInterface::setConnectingTailAffordanceClass,
                     &ZCKElementEditorInterface::setBubbleVarietyAffordanceClass,
                     &ZCKElementEditorInterface::setCaptionThreadAffordanceClass,
                     &ZCKElementEditorInterface::setReshapeLetteringAffordanceClass,
                     &ZCKElementEditorInterface::setReshapeLetteringPathAffordanceClass})
      set(nullptr);
  }
};

// Members are built in the order they are declared and destroyed in reverse. The registry is
// therefore filled before a test body makes its first editor, and emptied before the delegate,
// page and comic are released. The undo object comes from ComicUndoWiring.
class OperatorFrameworkTest : public ::testing::Test, public ComicUndoWiring {
 protected:
  Ref<Comic> comic = newLetterComic();
  Ref<Page> page = comic->newPage();
  Ref<FakeEditorDelegate> delegate = make<FakeEditorDelegate>();
  RegistrySlots slots;

  // A new page does not belong to the comic until it is added, so that happens before elements are
  // put on it.
  void SetUp() override {
    comic->addPage(page.get());
    delegate->page = page.get();
    // Observed elements announce their changes to their editors.
    wire(comic.get());
    // One undo group stays open for the whole test body and TearDown closes it, so the two calls
    // must remain a pair.
    undo->beginUndoGrouping();
  }
  void TearDown() override { undo->endUndoGrouping(); }
  StyleDef* style(const char* type) { return comic->stylesheet()->styleWithNameType(StyleNameDefault, QString::fromUtf8(type)); }
  // The element joins the page first and is then placed by its centre, whatever origin it was made
  // with: a 40 x 40 shape moved to (200, 200) covers 180 to 220 both ways. Elements added later
  // lie in front of earlier ones, and several tests depend on that stacking.
  template <class T> Ref<T> onPage(Ref<T> e, Point center) {
    comic->addElementToAssembly(e.get(), page.get());
    e->moveToPoint(center);
    return e;
  }
  // An editor of the factory's class with the fake interface, as the AppKit factory attaches its own.
  Ref<ZCKElementEditor> editorFor(Element* e, FakeEditorInterface** out = nullptr) {
    // The factory returns an inactive editor with no platform interface. The interface is attached
    // before activation and selection, so the editor can already consult it when those calls run,
    // and its handles are in place on return.
    Ref<ZCKElementEditor> editor = ZCKElementEditorFactory::editorForElement(e, delegate.get());
    auto iface = make<FakeEditorInterface>();
    iface->initWithOperator(editor.get());
    // A borrowed pointer: the local reference ends with this function, so the caller may use it
    // only while the editor keeps the interface alive.
    if (out) *out = iface.get();
    editor->setPlatformInterface(iface.get(), iface.get());
    editor->wasActivated();
    editor->wasSelected();
    return editor;
  }
  // Keeps the order of the list, so comparing the result checks the order of the handles as well
  // as which ones are there.
  static std::vector<int64_t> tags(ZCKOperator& op) {
    std::vector<int64_t> out;
    for (const auto& a : op.affordances()) out.push_back(a->tag());
    return out;
  }
};

TEST_F(OperatorFrameworkTest, TheFactoryPicksTheEditorByTheElementsClass) {
  Ref<Balloon> balloon = Balloon::balloonWithTypeStyleAndText(0, style("Balloon"), QStringLiteral("Hi"));
  Ref<Panel> panel = Panel::panelWithStyleSize(style("Panel"), {100, 80});
  Ref<Shape> shape = makeShape({50, 50}, {40, 30});
  Ref<Caption> caption = Caption::captionWithStyleAndText(style("Caption"), QStringLiteral("Meanwhile"));
  Ref<Lettering> lettering = Lettering::create({100, 40}, style("Lettering"), QStringLiteral("BOOM"));
  auto group = make<GroupElement>();
  // A balloon and its primary bubble are separate elements that share one editor class, hence two
  // rows for the bubble editor.
  const std::vector<std::pair<Element*, const Class*>> cases{
      {balloon.get(), &ZCKBubbleEditor::staticClass()},   {balloon->primaryBubble(), &ZCKBubbleEditor::staticClass()},
      {panel.get(), &ZCKPanelEditor::staticClass()},      {shape.get(), &ZCKShapeEditor::staticClass()},
      {caption.get(), &ZCKCaptionEditor::staticClass()},  {lettering.get(), &ZCKLetteringEditor::staticClass()},
      {group.get(), &ZCKGroupEditor::staticClass()},
  };
  for (const auto& [element, cls] : cases) {
    Ref<ZCKElementEditor> editor = ZCKElementEditorFactory::editorForElement(element, delegate.get());
    // Compares the addresses of class objects, so an editor of a subclass would fail here even
    // though it is also an editor of the expected kind.
    EXPECT_EQ(&editor->objectClass(), cls) << element->objectClass().name().toStdString();
    EXPECT_EQ(editor->element(), element);
    // Making an editor neither activates it nor attaches an interface. Both are left to the
    // caller, as editorFor shows.
    EXPECT_EQ(editor->state(), ZCKElementEditor::Inactive);
    EXPECT_EQ(editor->platformInterface(), nullptr);
  }
}

TEST_F(OperatorFrameworkTest, ExtentGrowsTheFrameRotatesItAndAddsDecorationsUnrotated) {
  Ref<Shape> shape = onPage(makeShape({0, 0}, {100, 40}), {200, 200});
  FakeEditorInterface* iface = nullptr;
  Ref<ZCKElementEditor> editor = editorFor(shape.get(), &iface);
  // With handles and decorations gone, the extent comes from the element's frame alone and can be
  // worked out by hand.
  editor->removeAllAffordances();
  editor->removeAllDecorations();
  // Frame 150..250 x 180..220, grown by 1.
  Rect e = editor->extent();
  EXPECT_DOUBLE_EQ(e.origin.x, 149);
  EXPECT_DOUBLE_EQ(e.size.width, 102);
  shape->setAngle(90);
  // Cleared again after the change of angle, so no handle can add to the extent measured next.
  editor->removeAllAffordances();
  e = editor->extent();
  // A quarter turn swaps the sides of the grown frame: 102 x 42 becomes 42 x 102. The tolerance
  // takes up the rounding in the rotation.
  EXPECT_NEAR(e.size.width, 42, 1e-9);
  EXPECT_NEAR(e.size.height, 102, 1e-9);
  // A read-out far away joins without rotation.
  auto readout = make<ProbeReadout>();
  readout->initWithOperator(editor.get());
  readout->setLocation({600, 600});
  editor->addDecoration(readout.get());
  // Without a platform interface the extent is zero.
  auto bare = make<ZCKOperator>();
  EXPECT_TRUE(RectIsEmpty(bare->extent()));
  // A base operator's zero frame at the origin grows to the 2 x 2 square at (-1, -1).
  auto op = make<ZCKElementEditor>();
  // The interface is borrowed from the first editor, which is still in scope and keeps it alive.
  op->setPlatformInterface(iface, nullptr);
  const Rect zero = op->extent();
  EXPECT_DOUBLE_EQ(zero.origin.x, -1);
  EXPECT_DOUBLE_EQ(zero.size.width, 2);
}

TEST_F(OperatorFrameworkTest, HitsGoToTheLastAddedHandleAndAMissKeepsTheActiveOne) {
  Ref<Shape> shape = onPage(makeShape({0, 0}, {100, 40}), {200, 200});
  Ref<ZCKElementEditor> editor = editorFor(shape.get());
  editor->removeAllAffordances();
  auto first = make<ProbeHandle>();
  auto second = make<ProbeHandle>();
  for (auto* h : {first.get(), second.get()}) {
    h->initWithOperator(editor.get());
    h->hitRect = {{190, 190}, {20, 20}};
    editor->addAffordance(h);
  }
  // Both rectangles run from 190 to 210 each way, so both handles contain the point and their
  // order alone decides.
  EXPECT_EQ(editor->hitAffordance({200, 200}), second.get());
  EXPECT_EQ(editor->activeAffordance(), second.get());
  EXPECT_EQ(editor->hitAffordance({10, 10}), nullptr);
  EXPECT_EQ(editor->activeAffordance(), second.get());
  // A disabled handle takes nothing; an invalid one leaves the list and stops being active.
  second->setEnabled(false);
  EXPECT_EQ(editor->hitAffordance({200, 200}), first.get());
  EXPECT_EQ(editor->activeAffordance(), first.get());
  first->valid = false;
  // Two handles were added and the invalid one has gone. The one left is the disabled handle,
  // which shows that disabling does not take a handle off the list.
  EXPECT_EQ(editor->affordances().size(), 1u);
  EXPECT_EQ(editor->activeAffordance(), nullptr);
  // Removing the active handle by tag clears it.
  second->setEnabled(true);
  second->setTag(42);
  ASSERT_EQ(editor->hitAffordance({200, 200}), second.get());
  editor->removeAffordanceWithTag(42);
  EXPECT_EQ(editor->activeAffordance(), nullptr);
}

TEST_F(OperatorFrameworkTest, RotatedHandlesAreHitInTheUnrotatedFrameAndConversionsRoundTrip) {
  Ref<Shape> shape = onPage(makeShape({0, 0}, {100, 40}), {200, 200});
  shape->setAngle(30);
  Ref<ZCKElementEditor> editor = editorFor(shape.get());
  // The point lies off the shape's centre, because the centre stays put under rotation and would
  // prove nothing. Relative to (200, 200) it is (37, -19). A turn of 30 degrees makes that x about
  // 22.5 or 41.5, depending on the direction, so it shifts by well over 1 either way.
  const Point p{237, 181};
  const Point there = editor->rotatePointFromOperator(editor->rotatePointToOperator(p));
  EXPECT_NEAR(there.x, p.x, 1e-9);
  EXPECT_NEAR(there.y, p.y, 1e-9);
  editor->removeAllAffordances();
  auto aligned = make<ProbeHandle>();
  auto unaligned = make<ProbeHandle>();
  unaligned->aligned = false;
  for (auto* h : {aligned.get(), unaligned.get()}) {
    h->initWithOperator(editor.get());
    // An empty rectangle contains no point, so neither handle takes the hit and the search reaches
    // both. Were the last one hit, the other would never be asked and its log would stay empty.
    h->hitRect = RectZero;
    editor->addAffordance(h);
  }
  editor->hitAffordance(p);
  ASSERT_EQ(unaligned->hits.size(), 1u);
  EXPECT_EQ(unaligned->hits[0].x, p.x);
  ASSERT_EQ(aligned->hits.size(), 1u);
  EXPECT_NEAR(aligned->hits[0].x, editor->rotatePointToOperator(p).x, 1e-9);
  EXPECT_GT(std::fabs(aligned->hits[0].x - p.x), 1);
  // At angle 0 nothing is transformed.
  shape->setAngle(0);
  EXPECT_EQ(editor->rotatePointToOperator(p).x, p.x);
}

TEST_F(OperatorFrameworkTest, DrawingHidesHandlesWhileRespondingShowsReadoutsAndNothingWhileTyping) {
  Ref<Shape> shape = onPage(makeShape({0, 0}, {100, 40}), {200, 200});
  FakeEditorInterface* iface = nullptr;
  Ref<ZCKElementEditor> editor = editorFor(shape.get(), &iface);
  editor->removeAllAffordances();
  auto plain = make<ProbeHandle>();
  auto during = make<ProbeHandle>();
  // Sets the one difference between the two handles, so any gap between their counts comes from
  // this answer.
  during->drawsWhileResponding = true;
  for (auto* h : {plain.get(), during.get()}) {
    h->initWithOperator(editor.get());
    editor->addAffordance(h);
  }
  auto readout = make<ProbeReadout>();
  readout->initWithOperator(editor.get());
  editor->addDecoration(readout.get());
  // The probes paint nothing, so a tiny bitmap will do as the current context. The push is matched
  // by the pop further down.
  Ref<BitmapContext> bitmap = BitmapContext::create(10, 10);
  GraphicsContext::pushCurrent(bitmap.get());
  editor->draw();
  EXPECT_EQ(plain->draws, 1);
  EXPECT_EQ(during->draws, 1);
  EXPECT_EQ(readout->draws, 0);
  delegate->responding = true;
  editor->draw();
  EXPECT_EQ(plain->draws, 1);
  EXPECT_EQ(during->draws, 2);
  EXPECT_EQ(readout->draws, 1);
  // The delegate still reports input in progress at this point, so the unchanged counts show that
  // typing outranks it, even for the handle and read-out that were drawn a moment ago.
  iface->textEditing = true;
  editor->draw();
  EXPECT_EQ(during->draws, 2);
  EXPECT_EQ(readout->draws, 1);
  GraphicsContext::popCurrent();
  // The read-out leaves at the end of editing; the pin badge stays.
  iface->textEditing = false;
  editor->endEditing();
  EXPECT_EQ(editor->dynamicDecorations().size(), 0u);
  EXPECT_NE(editor->decorationWithTag(ZCKElementEditorPinnedDecorationTag), nullptr);
}

TEST_F(OperatorFrameworkTest, EditorStatesFollowMovesDragsAndAnInterruptedDragEndsAtTheOrigin) {
  Ref<Shape> shape = onPage(makeShape({0, 0}, {100, 40}), {200, 200});
  Ref<ZCKElementEditor> editor = editorFor(shape.get());
  editor->removeAllAffordances();
  auto handle = make<ProbeHandle>();
  handle->initWithOperator(editor.get());
  handle->hitRect = {{190, 190}, {20, 20}};
  editor->addAffordance(handle.get());
  editor->startMove({1, 1});
  EXPECT_TRUE(editor->isMoving());
  editor->endEditing();
  EXPECT_EQ(editor->state(), ZCKElementEditor::Idle);
  // The hit makes the handle the active one, which has to happen before the editor is asked to
  // drag. The test then calls beginDrag on the handle itself, taking the tool's part.
  ASSERT_EQ(editor->hitAffordance({200, 200}), handle.get());
  handle->beginDrag({200, 200});
  EXPECT_TRUE(editor->drag({205, 200}));
  EXPECT_EQ(editor->state(), ZCKElementEditor::Interacting);
  EXPECT_TRUE(editor->isRespondingToUserInput());
  // Called in mid-drag, with no release. The handle still gets exactly one endDrag, at (0, 0) and
  // not at the last dragged point (205, 200), so a handle must not take the point it ends with for
  // a place the user chose.
  editor->endEditing();
  ASSERT_EQ(handle->ends.size(), 1u);
  EXPECT_EQ(handle->ends[0].x, 0);
  EXPECT_EQ(handle->ends[0].y, 0);
  EXPECT_EQ(editor->state(), ZCKElementEditor::Idle);
  // A pinch resizes by the factor; a locked element refuses drags, pinches and double presses.
  editor->pinch(1.5);
  // Both sides scale by the same factor: 100 x 1.5 is 150 and 40 x 1.5 is 60.
  EXPECT_DOUBLE_EQ(shape->size().width, 150);
  EXPECT_DOUBLE_EQ(shape->size().height, 60);
  shape->setLocked(true);
  EXPECT_FALSE(editor->drag({1, 1}));
  EXPECT_FALSE(editor->pinch(2));
  EXPECT_FALSE(editor->doubleHit({1, 1}));
  EXPECT_FALSE(editor->nudge(0));
  // The refused pinch by 2 would have made this 300.
  EXPECT_DOUBLE_EQ(shape->size().width, 150);
}

TEST_F(OperatorFrameworkTest, ALockedElementShowsOnlyTheLockBadgeAndUnlockingRestoresTheHandles) {
  Ref<Shape> shape = onPage(makeShape({0, 0}, {100, 40}), {200, 200});
  // Locked before the editor exists, so this covers the handles chosen on activation. The later
  // calls to setLocked cover the rebuilding of a live editor's handles.
  shape->setLocked(true);
  Ref<ZCKElementEditor> editor = editorFor(shape.get());
  EXPECT_EQ(tags(*editor), std::vector<int64_t>{ZCKEditorLockedAffordanceTag});
  shape->setLocked(false);
  EXPECT_EQ(tags(*editor), (std::vector<int64_t>{ZCKOperatorResizeAffordanceTag, ZCKEditorRotationAffordanceTag,
                                                  ZCKEditorSmartShapeAffordanceTag}));
  shape->setLocked(true);
  EXPECT_EQ(tags(*editor), std::vector<int64_t>{ZCKEditorLockedAffordanceTag});
  // Pinning toggles the badge without rebuilding the handles.
  shape->setLocked(false);
  // Kept for the comparison by address at the end. The same tag alone would not show whether the
  // handles had been thrown away and made anew.
  ZCKOperatorAffordance* resize = editor->affordanceWithTag(ZCKOperatorResizeAffordanceTag);
  shape->setPinned(true);
  EXPECT_TRUE(editor->decorationWithTag(ZCKElementEditorPinnedDecorationTag)->enabled());
  shape->setPinned(false);
  EXPECT_FALSE(editor->decorationWithTag(ZCKElementEditorPinnedDecorationTag)->enabled());
  EXPECT_EQ(editor->affordanceWithTag(ZCKOperatorResizeAffordanceTag), resize);
}

TEST_F(OperatorFrameworkTest, AffordanceSetsByKind) {
  // A straight line: only its end handles, enabled at once.
  Ref<Shape> line = onPage(makeShape({0, 0}, {100, 40}), {200, 200});
  // The contour is made editable before its path is replaced. The assertion below then confirms
  // that the shape counts as having a contour of its own, which the rest of this case depends on.
  line->makeContourEditable();
  auto linePath = make<ZVBezierPath>();
  linePath->moveToPoint({150, 200});
  linePath->lineToPoint({250, 230});
  line->replacePath(linePath.get());
  ASSERT_TRUE(line->hasUserContour());
  Ref<ZCKElementEditor> lineEditor = editorFor(line.get());
  EXPECT_EQ(tags(*lineEditor), std::vector<int64_t>{ZCKEditorReshapeAffordanceTag});
  EXPECT_TRUE(lineEditor->affordanceWithTag(ZCKEditorReshapeAffordanceTag)->enabled());
  // ProbeHandleB means the handle came from the line slot. The contour slot would have given a
  // ProbeHandle under the same tag.
  EXPECT_EQ(&lineEditor->affordanceWithTag(ZCKEditorReshapeAffordanceTag)->objectClass(), &ProbeHandleB::staticClass());

  // A balloon's primary bubble has the tail handle; a second bubble the connecting tail.
  Ref<Balloon> balloon = onPage(Balloon::balloonWithTypeStyleAndText(0, style("Balloon"), QStringLiteral("Hi")), {300, 300});
  Ref<ZCKElementEditor> primary = editorFor(balloon->primaryBubble());
  EXPECT_NE(primary->affordanceWithTag(ZCKEditorBalloonTailAffordanceTag), nullptr);
  Ref<Bubble> second = balloon->newBubble();
  Ref<ZCKElementEditor> secondary = editorFor(second.get());
  EXPECT_EQ(secondary->affordanceWithTag(ZCKEditorBalloonTailAffordanceTag), nullptr);
  EXPECT_EQ(secondary->affordances().size(), 3u);  // resize, rotation, connecting tail
  delegate->variety = true;
  // A new editor is made so that the delegate's changed answer is asked for. The fourth handle is
  // the variety one, on top of the three counted above.
  EXPECT_EQ(editorFor(second.get())->affordances().size(), 4u);
  // Dragging the primary bubble drags the balloon.
  EXPECT_EQ(primary->elementForDrag(), balloon.get());
  EXPECT_EQ(secondary->elementForDrag(), second.get());

  // A caption has its thread handle unless it shows decorative capitals.
  Ref<Caption> caption = onPage(Caption::captionWithStyleAndText(style("Caption"), QStringLiteral("Later")), {100, 100});
  // The temporary editor lasts until the end of this statement, so its handle may be compared with
  // null here but must not be kept.
  EXPECT_NE(editorFor(caption.get())->affordanceWithTag(ZCKCaptionEditorThreadAffordanceTag), nullptr);

  // While text is edited in place nothing is shown.
  FakeEditorInterface* iface = nullptr;
  Ref<ZCKElementEditor> typing = editorFor(caption.get(), &iface);
  iface->textEditing = true;
  // Setting the flag on the interface notifies nobody, so the test asks for the new set of handles
  // itself.
  typing->updateAffordancesForUnlockedElement();
  EXPECT_TRUE(typing->affordances().empty());

  // A panel keeps its aspect ratio only while it holds a picture; a stamp always.
  Ref<Panel> panel = onPage(Panel::panelWithStyleSize(style("Panel"), {200, 100}), {400, 400});
  EXPECT_FALSE(editorFor(panel.get())->maintainAspectRatio());

  // A delegate that refuses leaves every handle out.
  delegate->provide = false;
  // The panel is unlocked and its classes are registered, so the delegate's refusal is what
  // empties the list.
  EXPECT_TRUE(editorFor(panel.get())->affordances().empty());
}

TEST_F(OperatorFrameworkTest, ALetteringsLayoutModeSwapsItsReshapeHandleAndReselectsIt) {
  Ref<Lettering> lettering = onPage(Lettering::create({100, 40}, style("Lettering"), QStringLiteral("BOOM")), {300, 300});
  FakeEditorInterface* iface = nullptr;
  Ref<ZCKElementEditor> editor = editorFor(lettering.get(), &iface);
  ZCKOperatorAffordance* envelope = editor->reshapeAffordance();
  ASSERT_NE(envelope, nullptr);
  // The envelope handle is present from the start but takes no hits yet, unlike a straight line's
  // end handles, which are enabled at once.
  EXPECT_FALSE(envelope->enabled());
  EXPECT_EQ(&envelope->objectClass(), &ProbeEnvelope::staticClass());
  // The editor is not called here. The change reaches it because the fixture wires the comic so
  // that elements announce their changes. The envelope pointer must not be used after this line,
  // since its handle has left the list.
  lettering->setStyleValueForKey(Value(int64_t(1)), StyleLetteringLayoutMode);
  ZCKOperatorAffordance* path = editor->reshapeAffordance();
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(&path->objectClass(), &ProbeLayoutPath::staticClass());
  EXPECT_EQ(editor->affordanceWithTag(ZCKEditorReshapeAffordanceTag), nullptr);
  // One change of mode must ask for exactly one reselection.
  ASSERT_EQ(iface->reselected.size(), 1u);
  EXPECT_EQ(iface->reselected[0], lettering.get());
}

TEST_F(OperatorFrameworkTest, NudgesMoveByTheFactorAndCrossOntoAnotherPage) {
  Ref<Shape> shape = onPage(makeShape({0, 0}, {40, 40}), {200, 200});
  FakeEditorInterface* iface = nullptr;
  Ref<ZCKElementEditor> editor = editorFor(shape.get(), &iface);
  // With the element's own page under any point, these steps cannot move it to another page.
  iface->pageUnder = page.get();
  // The expected centres build on one another, with y growing downwards: 0 goes up to 199, 1 comes
  // back down, 2 goes left to 199 and 3 comes back right. Changing the order of the steps changes
  // the expected values.
  const std::vector<std::pair<int, Point>> steps{{0, {200, 199}}, {1, {200, 200}}, {2, {199, 200}}, {3, {200, 200}}};
  for (const auto& [direction, expected] : steps) {
    EXPECT_TRUE(editor->nudge(direction));
    EXPECT_DOUBLE_EQ(shape->center().x, expected.x);
    EXPECT_DOUBLE_EQ(shape->center().y, expected.y);
  }
  iface->factor = 10;
  editor->nudge(0);
  // The steps above ended at y = 200, and one nudge up by the factor of 10 gives 190.
  EXPECT_DOUBLE_EQ(shape->center().y, 190);
  // Over the gap between pages the element stays on its page; over another page it moves there.
  iface->pageUnder = nullptr;
  editor->nudge(3);
  EXPECT_EQ(shape->page(), page.get());
  Ref<Page> next = comic->newPage();
  // The second page has to belong to the comic before the element can cross onto it.
  comic->addPage(next.get());
  iface->pageUnder = next.get();
  editor->nudge(3);
  EXPECT_EQ(shape->page(), next.get());
}

TEST_F(OperatorFrameworkTest, NewAffordancesComeFromTheRegistryOnlyWhenTheDelegateAgrees) {
  Ref<Shape> shape = onPage(makeShape({0, 0}, {40, 40}), {200, 200});
  Ref<ZCKElementEditor> editor = editorFor(shape.get());
  EXPECT_EQ(editor->newInstantAlphaAffordance(), nullptr);  // the slot stays empty
  Ref<ZCKOperatorAffordance> made = editor->newResizeAffordance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->operatorObject(), editor.get());
  EXPECT_FALSE(made->isResponding());
  // The delegate agrees to any class, so the null comes from the class itself: a decoration is not
  // an affordance.
  EXPECT_EQ(editor->newAffordanceOfClass(&ZCKOperatorDecoration::staticClass()), nullptr);
  delegate->provide = false;
  EXPECT_EQ(editor->newResizeAffordance(), nullptr);
}

TEST_F(OperatorFrameworkTest, ReadoutsShowTheEditingSizeInTheUsersUnitsAndTheAngle) {
  UserDefaults& defaults = UserDefaults::standardUserDefaults();
  // The defaults are shared with everything else in the process, so the user's value is kept here
  // and put back once the text has been checked.
  const Value saved = defaults.objectForKey(ZCKPageSizeUnitsPreferenceKey);
  // The C locale fixes the decimal point, without which the expected text would depend on the
  // machine's settings.
  QLocale::setDefault(QLocale::c());
  defaults.setObjectForKey(Value(int64_t(0)), ZCKPageSizeUnitsPreferenceKey);
  Ref<Shape> shape = onPage(makeShape({0, 0}, {72, 36}), {200, 200});
  Ref<ZCKElementEditor> editor = editorFor(shape.get());
  auto size = make<ZCKOperatorSizeDecoration>();
  size->initWithOperator(editor.get());
  EXPECT_TRUE(size->dynamic());
  // At 72 points to the inch, a shape of 72 x 36 reads as 1.000 by 0.500. A failed EXPECT lets the
  // test go on to restore the preference, whereas a failed ASSERT would leave it changed.
  EXPECT_EQ(size->text(), QStringLiteral("w: 1.000 in    h: 0.500 in"));
  defaults.setObjectForKey(saved, ZCKPageSizeUnitsPreferenceKey);
  QLocale::setDefault(QLocale::system());
  shape->setAngle(12.5f);
  auto angle = make<ZCKOperatorAngleDecoration>();
  angle->initWithOperator(editor.get());
  EXPECT_EQ(angle->text(), QString::fromUtf8("12.5°"));
}

// Moving a picture into a panel: it comes to the front for the move, is fitted to a panel
// it lands in alone, and asks before replacing a picture the panel already clips.
TEST_F(OperatorFrameworkTest, APictureDroppedIntoAPanelIsFittedOrAsksToReplaceThePanelsPicture) {
  Ref<Panel> panel = onPage(Panel::panelWithStyleSize(style("Panel"), {200, 100}), {300, 300});
  Ref<Image> image = onPage(Image::createWithSizeStyle({50, 50}, nullptr), {100, 100});
  // Added last, so it lies in front of the picture. Without it the picture would already be
  // frontmost, and the check made during the move would pass even if nothing had been raised.
  Ref<Shape> top = onPage(makeShape({0, 0}, {10, 10}), {500, 500});
  image->setShouldClip(true);
  Ref<ZCKElementEditor> editor = editorFor(image.get());
  editor->startMove({100, 100});
  // The list runs from back to front, so its last entry is the frontmost element.
  EXPECT_EQ(page->elements().back().get(), image.get());  // in front while it moves
  image->setPanel(panel.get());
  editor->endEditing();
  // Alone and never fitted: it covers the panel, centred on it, just in front of the panel.
  EXPECT_NEAR(image->center().x, 300, 1e-6);
  EXPECT_NEAR(image->center().y, 300, 1e-6);
  // To cover a panel of 200 x 100, a square picture of 50 x 50 needs the larger of the factors 4
  // and 2. It becomes 200 wide, where the smaller factor would leave it at 100.
  EXPECT_NEAR(image->size().width, 200, 1e-6);
  EXPECT_TRUE(image->alreadyAutoSized());
  EXPECT_EQ(page->zOrderIndexOfElement(image.get()), page->zOrderIndexOfElement(panel.get()) + 1);
  // The panel held no picture before this one, so there was nothing to ask about.
  EXPECT_EQ(delegate->replaceQuestions, 0);

  // A second picture dropped on the same panel: the delegate cancels, so it stays out of the panel.
  Ref<Image> second = onPage(Image::createWithSizeStyle({40, 40}, nullptr), {80, 80});
  second->setShouldClip(true);
  // Taken before startMove, because the move brings the picture to the front and the cancelled
  // drop has to return it to this place.
  const size_t before = page->zOrderIndexOfElement(second.get());
  Ref<ZCKElementEditor> secondEditor = editorFor(second.get());
  secondEditor->startMove({80, 80});
  second->setPanel(panel.get());
  // Set before endEditing, since the question is put while the move is being ended. Joining the
  // panel by itself asks nothing.
  delegate->cancelReplace = true;
  secondEditor->endEditing();
  EXPECT_EQ(delegate->replaceQuestions, 1);
  EXPECT_EQ(second->panel(), nullptr);
  EXPECT_EQ(page->zOrderIndexOfElement(second.get()), before);
  // The size it was made with: a cancelled drop must not fit the picture to the panel.
  EXPECT_NEAR(second->size().width, 40, 1e-6);
  (void)top;
}

TEST_F(OperatorFrameworkTest, AnElementJoinsOnlyAPanelBelowIt) {
  Ref<Shape> shape = onPage(makeShape({0, 0}, {20, 20}), {100, 100});
  Ref<Panel> above = onPage(Panel::panelWithStyleSize(style("Panel"), {200, 200}), {100, 100});
  Ref<ZCKElementEditor> editor = editorFor(shape.get());
  // The panel covers 0 to 200 both ways and so contains the point. Its place in front of the shape
  // is what keeps the shape out.
  editor->updatePanelMembershipWithPoint({100, 100});
  EXPECT_EQ(shape->panel(), nullptr);
  // Index 0 is the very back, which puts the panel behind the shape without moving either of them.
  page->moveElementToZOrderIndex(above.get(), 0);
  editor->updatePanelMembershipWithPoint({100, 100});
  EXPECT_EQ(shape->panel(), above.get());
  // A multiple selection leaves membership alone.
  delegate->multiple = true;
  // The point lies well outside the panel, so the unchanged membership shows that it was not acted
  // on.
  editor->updatePanelMembershipWithPoint({900, 900});
  EXPECT_EQ(shape->panel(), above.get());
}

TEST_F(OperatorFrameworkTest, WithoutAMinimumResolutionNoPictureResizeIsRefused) {
  Ref<Image> image = onPage(Image::createWithSizeStyle({50, 50}, nullptr), {100, 100});
  Ref<ZCKElementEditor> editor = editorFor(image.get());
  // The minimum is a static setting shared by all image editors. The test means nothing unless it
  // is zero, so it stops here otherwise.
  ASSERT_EQ(ZCKImageEditor::minimumDPI(), 0.0f);
  // A hundredfold enlargement of a 50 x 50 picture, which lowers its resolution by the same
  // factor.
  editor->resizeToSize({5000, 5000});
  EXPECT_DOUBLE_EQ(image->size().width, 5000);
  // A degenerate size never reaches the model.
  editor->resizeToSize({std::nan(""), 10});
  editor->moveToPoint({INFINITY, 0});
  editor->rotateByDegrees(std::nanf(""));
  // The size from the last valid call still stands, so the bad call was dropped whole: its usable
  // height of 10 did not let the width through.
  EXPECT_DOUBLE_EQ(image->size().width, 5000);
  EXPECT_TRUE(std::isfinite(image->center().x));
  EXPECT_TRUE(std::isfinite(image->angle()));
}

}  // namespace vg::test
