// The Format commands through the model's change paths: what each does to the selected
// elements' styles and outlines, and that undo brings back the saved index.
#include "DocumentWindowTestSupport.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDef.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"

namespace vg {
namespace {

// The shape's own opacity, overriding its style; a turn of its own for the undo group.
void overrideOpacity(Element* element, double opacity) {
  element->setValueForKey(Value(opacity), StyleFillOpacity);
  test::OpenDocument::endTurn();
}

size_t stylesOfType(Comic& comic, const QString& type) {
  ArrayPtr styles = comic.stylesheet()->stylesForType(type);
  // A type with no list of styles counts as 0.
  return styles ? styles->size() : 0;
}

// Both cases start from one state, the shape overriding its opacity with 0.25, because the undo
// closing the first case leads back to it. Undo is judged on the whole saved index, so a leftover
// style or override shows up even where no single check looks for it.
TEST(FormatActions, StyleCommandsChangeTheStylesAndUndoRestoresTheSavedIndex) {
  test::TemporaryFolder folder;
  test::OpenDocument open;
  Shape* shape = open.addShape({100, 100});
  const QString type = shape->styleType();
  // Counted before any command runs, so that "addStyle:" can be held to exactly one style more.
  const size_t styles = stylesOfType(open.comic(), type);
  overrideOpacity(shape, 0.25);
  QByteArray before = open.savedIndex(folder.file(QStringLiteral("before.vignora")));

  struct Case {
    const char* action;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"revertStyle:", [&] { EXPECT_FALSE(shape->hasStyleOverrides()); }},
      {"addStyle:",
       [&] {
         EXPECT_EQ(stylesOfType(open.comic(), type), styles + 1);
         EXPECT_FALSE(shape->hasStyleOverrides());
         EXPECT_NE(shape->styleDef()->name(), StyleNameDefault);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    // Selected again for each case, so that no case depends on what the command and undo before it
    // left selected.
    open.dvc->selectElement(shape, false);
    open.perform(c.action);
    c.check();
    open.perform("undo:");
    // Dropping the last character takes the colon off the action: "revertStyle:" saves to
    // revertStyle.vignora, and each case has a package of its own.
    EXPECT_EQ(open.savedIndex(folder.file(QString::fromLatin1(c.action).chopped(1) + QStringLiteral(".vignora"))), before);
  }
}

// Both shapes start on the default style. Updating from the first moves its 0.25 into that style,
// and the second, which overrides nothing, then reads 0.25 as well.
TEST(FormatActions, UpdateStyleRedefinesTheSharedStyle) {
  test::OpenDocument open;
  Shape* shape = open.addShape({100, 100});
  Shape* other = open.addShape({200, 200});
  overrideOpacity(shape, 0.25);
  open.dvc->selectElement(shape, false);
  open.perform("updateStyle:");
  EXPECT_FALSE(shape->hasStyleOverrides());
  // styleDef() answers what the style itself holds, while styleValueForKey() on an element answers
  // the value in effect there, overrides included.
  EXPECT_DOUBLE_EQ(shape->styleDef()->valueForKey(StyleFillOpacity).toDouble(), 0.25);
  EXPECT_DOUBLE_EQ(other->styleValueForKey(StyleFillOpacity).toDouble(), 0.25);
}

// Two opacities are kept apart here: 0.5 goes into a new style, then 0.25 overrides it on the
// shape. The update writes 0.25 into the style and clears the override, so undo has two things to
// restore, the style's 0.5 and the shape's 0.25.
TEST(FormatActions, UndoingUpdateStyleBringsTheOverridesAndTheStyleBack) {
  test::TemporaryFolder folder;
  test::OpenDocument open;
  Shape* shape = open.addShape({100, 100});
  overrideOpacity(shape, 0.5);
  open.dvc->selectElement(shape, false);
  open.perform("addStyle:");  // a style of the stylesheet, which tracks its values
  ASSERT_TRUE(open.comic().stylesheet()->hasStyle(shape->styleDef()));
  overrideOpacity(shape, 0.25);
  const QByteArray before = open.savedIndex(folder.file(QStringLiteral("before.vignora")));
  open.perform("updateStyle:");
  EXPECT_FALSE(shape->hasStyleOverrides());
  EXPECT_DOUBLE_EQ(shape->styleDef()->valueForKey(StyleFillOpacity).toDouble(), 0.25);
  open.perform("undo:");
  EXPECT_TRUE(shape->hasStyleOverrides());
  EXPECT_DOUBLE_EQ(shape->styleValueForKey(StyleFillOpacity).toDouble(), 0.25);
  EXPECT_DOUBLE_EQ(shape->styleDef()->valueForKey(StyleFillOpacity).toDouble(), 0.5);
  EXPECT_EQ(open.savedIndex(folder.file(QStringLiteral("after.vignora"))), before);
}

TEST(FormatActions, DeleteStyleWithNothingSelectedActsOnThePagesStyleAndAddedStylesGoAgain) {
  test::OpenDocument open;
  Shape* shape = open.addShape({100, 100});
  overrideOpacity(shape, 0.5);
  open.dvc->selectElement(shape, false);
  open.perform("addStyle:");
  const QString type = shape->styleType();
  // Taken after "addStyle:", so the new style is included: deleting goes to one less, and undo
  // comes back to this number.
  const size_t withNew = stylesOfType(open.comic(), type);
  StyleDef* made = shape->styleDef();
  open.perform("deleteStyle:");
  EXPECT_EQ(stylesOfType(open.comic(), type), withNew - 1);
  EXPECT_FALSE(open.comic().stylesheet()->hasStyle(made));
  open.perform("undo:");
  EXPECT_EQ(stylesOfType(open.comic(), type), withNew);

  // With nothing selected the page is the style element.
  open.dvc->deselectAll();
  EXPECT_EQ(open.dvc->selectedStyleElements(), std::vector<Element*>{open.page()});
}

TEST(FormatActions, PasteStyleWithinADocumentAppliesToUnlockedElementsOfTheType) {
  test::OpenDocument open;
  Shape* source = open.addShape({100, 100});
  Shape* target = open.addShape({200, 200});
  Shape* locked = open.addShape({300, 300});
  overrideOpacity(source, 0.3);
  open.dvc->selectElement(source, false);
  open.perform("addStyle:");
  StyleDef* named = source->styleDef();
  open.perform("copyStyle:");
  // Stops here if the copy put no style on the pasteboard, since the paste checks below would then
  // say nothing about locking.
  ASSERT_TRUE(open.dvc->stylePasteboard()->hasType(ZCKStyleDataPboardType));

  locked->setLocked(true);
  // The locked shape is selected along with the target, so it is its lock, not its absence from
  // the selection, that keeps its style.
  open.dvc->selectElements({target, locked}, false);
  open.perform("pasteStyle:");
  EXPECT_EQ(target->styleDef(), named);
  EXPECT_NE(locked->styleDef(), named);
  open.perform("undo:");
  EXPECT_NE(target->styleDef(), named);
}

// The style pasteboard belongs to the controller class and not to one document, which is how a
// style copied in the first document can be pasted in the second.
TEST(FormatActions, PasteStyleFromAnotherDocumentAddsAFreeNameOnlyAndMalformedDataDoesNothing) {
  test::OpenDocument first, second;
  Shape* source = first.addShape({100, 100});
  Shape* target = second.addShape({100, 100});
  overrideOpacity(source, 0.3);
  first.dvc->selectElement(source, false);
  first.perform("addStyle:");
  const QString name = source->styleDef()->name();
  first.perform("copyStyle:");

  const QString type = target->styleType();
  second.dvc->selectElement(target, false);
  second.perform("pasteStyle:");
  // Looked up by name in the second document's own stylesheet: the paste has to add the style
  // there, not merely point the target at the first document's.
  StyleDef* added = second.comic().stylesheet()->styleWithNameType(name, type);
  ASSERT_TRUE(added);
  EXPECT_EQ(target->styleDef(), added);
  EXPECT_DOUBLE_EQ(target->styleValueForKey(StyleFillOpacity).toDouble(), 0.3);

  // The name is now taken in the second document: nothing more is added.
  const size_t styles = stylesOfType(second.comic(), type);
  second.perform("revertStyle:");
  second.perform("pasteStyle:");
  // Only the number of styles is checked, which leaves open what style the target has after this
  // paste.
  EXPECT_EQ(stylesOfType(second.comic(), type), styles);

  // Three kinds of bad data: none at all, a binary property list header followed by plain text,
  // and 4096 bytes of 0xff.
  for (QByteArray junk : {QByteArray(), QByteArray("bplist00garbage"), QByteArray(4096, '\xff')}) {
    ZCKPasteboard* pasteboard = ZCKBaseDocumentViewController::stylePasteboard();
    // Declaring the type before setting the bytes makes the paste find a style on offer, so it has
    // to cope with the contents and not just with a missing type.
    pasteboard->declareTypes({ZCKStyleDataPboardType});
    pasteboard->setDataForType(junk, ZCKStyleDataPboardType);
    second.perform("pasteStyle:");
    EXPECT_EQ(stylesOfType(second.comic(), type), styles);
  }
}

TEST(FormatActions, ConvertShapeToPanelReplacesTheShapeAndSelectsThePanel) {
  test::OpenDocument open;
  Shape* shape = open.addShape({150, 150}, {60, 40});
  open.dvc->selectElement(shape, false);
  open.perform("convertShapeToPanel:");
  // One element means the panel took the shape's place and was not added beside it. The assertion
  // also ends the test before front() is called on an empty list.
  ASSERT_EQ(open.page()->elements().size(), 1u);
  auto* panel = dynamic_cast<Panel*>(open.page()->elements().front().get());
  ASSERT_TRUE(panel);
  EXPECT_EQ(open.dvc->selectedElements(), std::vector<Element*>{panel});
  EXPECT_NEAR(panel->center().x, 150, 0.5);
  open.perform("undo:");
  ASSERT_EQ(open.page()->elements().size(), 1u);
  EXPECT_TRUE(dynamic_cast<Shape*>(open.page()->elements().front().get()));
}

// The rectangle spans 50 to 150 both ways. The circle, of radius 30 about (150, 100), reaches left
// to x = 120. So (140, 100), 10 from its centre, is cut away, while (140, 60), about 41 from it,
// stays.
TEST(FormatActions, SubtractCutsTheFrontOutlineOutOfTheBackmostAndUndoRestores) {
  test::TemporaryFolder folder;
  test::OpenDocument open;
  Shape* rect = open.addShape({100, 100}, {100, 100});
  Shape* circle = open.addShape({150, 100}, {60, 60});
  circle->setType(Shape::Oval);
  // The change to an oval gets a turn of its own, so the undo below takes back the subtraction
  // alone and matches the index saved next.
  test::OpenDocument::endTurn();
  QByteArray before = open.savedIndex(folder.file(QStringLiteral("before.vignora")));

  // The circle is named first on purpose: the rectangle survives because it lies at the back,
  // whatever the order of selection.
  open.dvc->selectElements({circle, rect}, false);
  open.perform("subtractElementPaths:");
  ASSERT_EQ(open.page()->elements().size(), 1u);
  EXPECT_EQ(open.page()->elements().front().get(), rect);
  EXPECT_EQ(open.dvc->selectedElements(), std::vector<Element*>{rect});
  ASSERT_TRUE(rect->path());
  EXPECT_TRUE(rect->path()->containsPoint({70, 100}));
  EXPECT_FALSE(rect->path()->containsPoint({140, 100}));  // inside the circle: cut out
  EXPECT_TRUE(rect->path()->containsPoint({140, 60}));    // inside the rectangle only

  open.perform("undo:");
  EXPECT_EQ(open.page()->elements().size(), 2u);
  EXPECT_EQ(open.savedIndex(folder.file(QStringLiteral("after.vignora"))), before);
}

TEST(FormatActions, APictureAtTheBackBeepsAndOneInFrontIsKept) {
  test::OpenDocument open;
  Ref<Element> picture = test::makePicture({100, 100}, {80, 80});
  open.comic().addElementToAssembly(picture.get(), open.page());
  test::OpenDocument::endTurn();
  Shape* shape = open.addShape({120, 100}, {40, 40});
  open.dvc->selectElements({picture.get(), shape}, false);
  open.perform("uniteElementPaths:");
  // The picture was added first and so lies at the back. The command refuses with one beep and
  // leaves both elements in place.
  EXPECT_EQ(open.beeps, 1);
  EXPECT_EQ(open.page()->elements().size(), 2u);

  Shape* back = open.addShape({100, 100}, {40, 40});
  // Index 0 is the back of the page, so the new shape goes beneath the picture and becomes the
  // element the others are united into.
  open.page()->moveElementsBackwardToZOrderIndex({back}, 0);
  test::OpenDocument::endTurn();
  open.dvc->selectElements({back, picture.get(), shape}, false);
  open.perform("uniteElementPaths:");
  // The count stays at 1 from the refusal above: this time the command went through without a
  // beep.
  EXPECT_EQ(open.beeps, 1);
  // The shape went into the backmost one; the picture stays.
  EXPECT_EQ(open.page()->elements().size(), 2u);
  // The back shape ended at x = 120 and the other spans 100 to 140, so only a united outline
  // contains x = 135.
  EXPECT_TRUE(back->path()->containsPoint({135, 100}));
}

}  // namespace
}  // namespace vg
