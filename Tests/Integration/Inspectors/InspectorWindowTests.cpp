// The inspectors of a document window: the Format tab's tabs follow the selection, the
// focus and locking; every control goes through its binding to the selection (one undo
// step named after the control, "Multiple Values" where values differ); the style
// commands; lengths typed in the user's units; the saved document.
#include <QAbstractButton>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QCheckBox>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "Platform/UI/Views/ViewSnapshot.h"

#include "Integration/Application/DocumentWindowFixture.h"
#include "Application/Window/ZKADocumentViewController.h"
#include "Application/Window/ZKAWindowController.h"
#include "Application/ZKADocument.h"
#include "Dozoruzidov/ZVAppKit/Colors/ZVGradientComboWell.h"
#include "Dozoruzidov/ZVAppKit/Colors/ZVGradientsView.h"
#include "Dozoruzidov/ZVAppKit/Colors/ZVGradientsViewController.h"
#include "Dozoruzidov/ZVAppKit/Colors/ZVHalftonePreview.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Styles/ZCKAppKitStyleThumbnailCache.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/FormatBar/ZCKFormatBarViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/PageSetup/ZCKPageSetupViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKArrangeInspectorViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKBalloonInspectorViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKCaptionInspectorViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKLetteringInspectorViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKFormatInspectorTabViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKPageInspectorViewController.h"
#include "Platform/Foundation/UnifiedLog.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKStyleInspectorViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/BalloonFixtures.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/ComicTestSupport.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Lettering/Lettering.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/Caption.h"
#include "Platform/Graphics/Font.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVGradient.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/UndoManager.h"
#include "Platform/Graphics/Color.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/SegmentedControl.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Events/EventSource.h"
#include "Platform/UI/Panels/Popover.h"
#include "Platform/UI/Panels/SavePanel.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"

namespace vg {
namespace {

const QString UnitsKey = QStringLiteral("PageSizeUnitsPreference");

class InspectorWindowTest : public test::DocumentWindowFixture {
 protected:
  void SetUp() override {
    DocumentWindowFixture::SetUp();
    UserDefaults::standardUserDefaults().setObjectForKey(Value(3), UnitsKey);  // points
    c = m_delegate->newDocument();
    c->window()->makeKeyWindow();
    RunLoop::runFor(0);
    dvc = c->documentViewController();
    comic = c->zkaDocument()->comic();
    undo = c->zkaDocument()->undoManager();
  }

  ZCKFormatInspectorTabViewController* format() const {
    TabView* tabs = dvc->inspectorTabView();
    const int index = tabs->indexOfTabViewItemWithIdentifier(Value(QStringLiteral("Format")));
    return index < 0 ? nullptr : dynamic_cast<ZCKFormatInspectorTabViewController*>(tabs->tabViewItemAtIndex(index)->viewController());
  }
  template <class T>
  T* inspector(const char* identifier) const {
    return dynamic_cast<T*>(format()->inspectorWithIdentifier(QString::fromLatin1(identifier)));
  }
  StyleDef* defaultStyle(const QString& type) const { return comic->stylesheet()->styleWithNameType(StyleNameDefault, type); }
  Ref<Balloon> addBalloon(Point centre) {
    Ref<Balloon> balloon = test::simpleBalloon(1, centre, makeSize(120, 60), makePoint(centre.x, centre.y - 80));
    // Not new: a new balloon opens its text editor when selected.
    balloon->setVirgin(false);
    balloon->primaryBubble()->setVirgin(false);
    comic->addElementToAssembly(balloon.get(), comic->pages().front().get());
    balloon->applyNewStyle(defaultStyle(QStringLiteral("Balloon")));
    return balloon;
  }
  Ref<Caption> addCaption(Point centre) {
    Ref<Caption> caption = Caption::captionWithStyleAndText(defaultStyle(QStringLiteral("Caption")), QStringLiteral("Meanwhile"));
    caption->setVirgin(false);
    caption->setCenter(centre);
    comic->addElementToAssembly(caption.get(), comic->pages().front().get());
    return caption;
  }
  // Types into the field and leaves it, as the user does.
  static void type(TextField* field, const QString& text) {
    field->userTyped(text);
    field->endEditing();
    RunLoop::runFor(0);
  }
  QStringList titles() const { return format()->titles(); }

  ZKAWindowController* c = nullptr;
  ZKADocumentViewController* dvc = nullptr;
  Comic* comic = nullptr;
  UndoManager* undo = nullptr;
};

TEST_F(InspectorWindowTest, FormatTabsFollowSelectionLockingAndFocus) {
  // Through it all no bound control is handed nothing for a number or a flag.
  QStringList complaints;
  UnifiedLog::setCaptureSink([&](const LogEntry& e) {
    if (e.text.contains(QStringLiteral("cannot set nil"))) complaints << e.text;
  });
  ASSERT_TRUE(format());
  // The tab fills itself when first shown.
  EXPECT_FALSE(format()->isViewLoaded());
  dvc->showInspectorTab(InspectorTab::Format);
  RunLoop::runFor(0);
  // Nothing selected: the page inspector alone.
  EXPECT_EQ(titles(), QStringList{QStringLiteral("Page")});
  EXPECT_TRUE(inspector<ZCKPageInspectorViewController>("selection"));

  Ref<Caption> a = addCaption(makePoint(150, 500));
  Ref<Caption> b = addCaption(makePoint(300, 500));
  Ref<Shape> shape = test::makeShape(makePoint(200, 200), makeSize(40, 40));
  comic->addElementToAssembly(shape.get(), comic->pages().front().get());
  Ref<Balloon> balloon = addBalloon(makePoint(300, 300));
  RunLoop::runFor(0);

  dvc->selectElement(a.get(), false);
  EXPECT_EQ(titles(), (QStringList{"Style", "Caption", "Arrange"}));
  EXPECT_EQ(format()->currentInspectorClassNameForSelection(), QStringLiteral("ZCKCaptionInspectorViewController"));
  ViewController* captionInspector = format()->inspectorWithIdentifier(QStringLiteral("selection"));
  format()->tabView()->selectTabViewItemWithIdentifier(Value(QStringLiteral("arrange")));
  // Another caption: the same inspectors stay.
  dvc->selectElement(b.get(), false);
  EXPECT_EQ(format()->inspectorWithIdentifier(QStringLiteral("selection")), captionInspector);
  // A balloon: all three rebuilt, the Arrange tab still chosen.
  dvc->selectElement(balloon.get(), false);
  EXPECT_EQ(titles(), (QStringList{"Style", "Balloon", "Arrange"}));
  EXPECT_TRUE(inspector<ZCKBalloonInspectorViewController>("selection"));
  EXPECT_EQ(format()->tabView()->selectedTabViewItem()->identifier().string(), QStringLiteral("arrange"));
  // The primary bubble alone stands for its balloon; a tail alone gets the balloon inspector only.
  dvc->selectElement(balloon->primaryBubble(), false);
  EXPECT_EQ(titles(), (QStringList{"Style", "Balloon", "Arrange"}));
  dvc->selectElement(balloon->tails().front(), false);
  EXPECT_EQ(titles(), QStringList{QStringLiteral("Tail")});
  EXPECT_TRUE(inspector<ZCKBalloonInspectorViewController>("selection"));
  // A shape: Style and Arrange; a caption with a shape: Arrange.
  dvc->selectElement(shape.get(), false);
  EXPECT_EQ(titles(), (QStringList{"Style", "Arrange"}));
  dvc->selectElements({a.get(), shape.get()}, false);
  EXPECT_EQ(titles(), QStringList{QStringLiteral("Arrange")});

  // Locking the only selected caption leaves Arrange; unlocking brings the three back.
  dvc->selectElement(a.get(), false);
  a->setLocked(true);
  RunLoop::runFor(0);
  EXPECT_EQ(titles(), QStringList{QStringLiteral("Arrange")});
  a->setLocked(false);
  RunLoop::runFor(0);
  EXPECT_EQ(titles(), (QStringList{"Style", "Caption", "Arrange"}));

  // The script editor takes the focus: the script inspector's tab; the canvas takes it back.
  NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("ZCKScriptViewDidGainFocusNotification"), dvc);
  EXPECT_EQ(titles(), QStringList{QStringLiteral("Script")});
  EXPECT_TRUE(format()->inspectorWithIdentifier(QStringLiteral("selection")));  // an empty one until it exists
  NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("ZCKComicViewDidGainFocusNotification"), dvc);
  EXPECT_EQ(titles(), (QStringList{"Style", "Caption", "Arrange"}));
  UnifiedLog::setCaptureSink(nullptr);
  EXPECT_EQ(complaints, QStringList());
}

// A stroke width typed in the balloon inspector is the balloon's override, one undo step;
// Redefine Style moves it into the style, so every balloon of the style changes, and the
// saved document says so.
// The page inspector: every radio and checkbox shows its whole title, and the strip's empty
// cells draw nothing that looks like a button to click.
TEST_F(InspectorWindowTest, PageInspectorShowsWholeTitlesAndBlankEmptyCells) {
  dvc->showInspectorTab(InspectorTab::Format);
  RunLoop::runFor(0);
  auto* page = inspector<ZCKPageInspectorViewController>("selection");
  ASSERT_TRUE(page);
  auto* radio = qobject_cast<QAbstractButton*>(page->continueNumbering()->controlWidget());
  ASSERT_TRUE(radio);
  radio->click();
  RunLoop::runFor(0);
  EXPECT_EQ(page->continueNumbering()->state(), ControlStateValue::On);
  int checked = 0;
  for (QAbstractButton* button : page->view()->widget()->findChildren<QAbstractButton*>()) {
    if (!qobject_cast<QRadioButton*>(button) && !qobject_cast<QCheckBox*>(button)) continue;
    ++checked;
    EXPECT_LE(button->sizeHint().width(), button->width()) << button->text().toStdString();
  }
  EXPECT_GE(checked, 3);

  int empty = 0;
  for (int i = 0; i < ZCKStyleInspectorViewController::CellsPerBank; ++i) {
    if (page->cellKindAtPosition(i) != ZCKStyleInspectorViewController::CellKind::Placeholder) continue;
    ++empty;
    const QImage shot = page->cellButtonAtIndex(i)->controlWidget()->grab().toImage();
    const QRgb corner = shot.pixel(1, 1);
    int differing = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) differing += shot.pixel(x, y) != corner;
    EXPECT_EQ(differing, 0) << "cell " << i;
  }
  EXPECT_GE(empty, 1);
}

TEST_F(InspectorWindowTest, BalloonStrokeWidthOverrideUndoAndRedefineStyle) {
  Ref<Balloon> first = addBalloon(makePoint(200, 300));
  Ref<Balloon> second = addBalloon(makePoint(400, 300));
  RunLoop::runFor(0);
  StyleDef* style = defaultStyle(QStringLiteral("Balloon"));
  const double before = style->valueForKey(StyleStrokeWidth).toDouble();
  ASSERT_NE(before, 6);
  dvc->selectElement(first.get(), false);
  auto* balloonInspector = inspector<ZCKBalloonInspectorViewController>("selection");
  ASSERT_TRUE(balloonInspector);
  TextField* width = balloonInspector->strokeWidthField();
  EXPECT_TRUE(width->displayedText().endsWith(QStringLiteral(" pt")));

  // The alignment segments: left, centre, right carry the text alignments 0, 2, 1.
  SegmentedControl* alignment = balloonInspector->horizontalAlignmentControl();
  alignment->userClickedSegment(2);
  RunLoop::runFor(0);
  EXPECT_EQ(first->primaryBubble()->valueForKey(StyleTextHorizontalJustification).toInt(), 2);  // right
  EXPECT_EQ(undo->undoActionName(), QStringLiteral("Alignment"));
  alignment->userClickedSegment(1);
  RunLoop::runFor(0);
  EXPECT_EQ(first->textAlignment(), 2);  // centred
  undo->undo();
  undo->undo();
  RunLoop::runFor(0);
  EXPECT_EQ(alignment->selectedSegment(), 1);  // the style's centred text again

  const size_t steps = undo->undoCount();
  type(width, QStringLiteral("6"));
  EXPECT_TRUE(first->hasOverrideForKey(StyleStrokeWidth));
  EXPECT_DOUBLE_EQ(first->valueForKey(StyleStrokeWidth).toDouble(), 6);
  EXPECT_DOUBLE_EQ(second->valueForKey(StyleStrokeWidth).toDouble(), before);
  EXPECT_EQ(undo->undoCount(), steps + 1);
  EXPECT_EQ(undo->undoActionName(), QStringLiteral("Stroke Width"));
  EXPECT_EQ(width->displayedText(), QStringLiteral("6 pt"));

  undo->undo();
  RunLoop::runFor(0);
  EXPECT_FALSE(first->hasOverrideForKey(StyleStrokeWidth));
  EXPECT_DOUBLE_EQ(first->valueForKey(StyleStrokeWidth).toDouble(), before);
  undo->redo();
  RunLoop::runFor(0);
  ASSERT_TRUE(first->hasOverrideForKey(StyleStrokeWidth));

  auto* styleInspector = inspector<ZCKStyleInspectorViewController>("style");
  ASSERT_TRUE(styleInspector);
  styleInspector->redefineStyle(nullptr);
  RunLoop::runFor(0);
  EXPECT_EQ(undo->undoActionName(), QStringLiteral("Redefine Style"));
  EXPECT_FALSE(first->hasOverrideForKey(StyleStrokeWidth));
  EXPECT_DOUBLE_EQ(style->valueForKey(StyleStrokeWidth).toDouble(), 6);
  EXPECT_DOUBLE_EQ(second->valueForKey(StyleStrokeWidth).toDouble(), 6);
  // The fields show the balloon's width, now its style's.
  EXPECT_EQ(width->displayedText(), QStringLiteral("6 pt"));
  EXPECT_EQ(styleInspector->strokeWidthField()->displayedText(), QStringLiteral("6 pt"));

  const QString path = m_folder.file(QStringLiteral("Redefined.vignora"));
  ASSERT_TRUE(c->zkaDocument()->saveToPath(path, ZCKArchiveUTIType, SaveOperationType::SaveAs));
  auto reread = make<ZKADocument>();
  ASSERT_TRUE(reread->readFromPath(path, ZCKArchiveUTIType));
  StyleDef* saved = reread->comic()->stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Balloon"));
  ASSERT_TRUE(saved);
  EXPECT_DOUBLE_EQ(saved->valueForKey(StyleStrokeWidth).toDouble(), 6);
  reread->close();

  // Undo takes the style back; the override returns. The other balloon shows the old
  // style's width again, and redo its new one.
  undo->undo();
  RunLoop::runFor(0);
  EXPECT_DOUBLE_EQ(style->valueForKey(StyleStrokeWidth).toDouble(), before);
  EXPECT_DOUBLE_EQ(second->valueForKey(StyleStrokeWidth).toDouble(), before);
  dvc->selectElement(second.get(), false);
  RunLoop::runFor(0);
  const QString old = styleInspector->strokeWidthField()->displayedText();
  undo->redo();
  RunLoop::runFor(0);
  EXPECT_DOUBLE_EQ(second->valueForKey(StyleStrokeWidth).toDouble(), 6);
  EXPECT_EQ(styleInspector->strokeWidthField()->displayedText(), QStringLiteral("6 pt")) << "was " << old.toStdString();
  undo->undo();
  RunLoop::runFor(0);
  EXPECT_EQ(styleInspector->strokeWidthField()->displayedText(), old);
}

// Text that is no length leaves the value and marks the field; a length in another unit
// is converted; nothing is recorded to undo for a refusal.
TEST_F(InspectorWindowTest, LengthFieldsRefuseBadTextAndConvertUnits) {
  Ref<Balloon> balloon = addBalloon(makePoint(200, 300));
  RunLoop::runFor(0);
  dvc->selectElement(balloon.get(), false);
  auto* arrange = inspector<ZCKArrangeInspectorViewController>("arrange");
  auto* balloonInspector = inspector<ZCKBalloonInspectorViewController>("selection");
  ASSERT_TRUE(arrange && balloonInspector);
  TextField* stroke = balloonInspector->strokeWidthField();
  const double width = balloon->width(), strokeWidth = balloon->valueForKey(StyleStrokeWidth).toDouble();
  const size_t steps = undo->undoCount();
  for (const char* text : {"abc", "-5", "1e309", "", "12 furlongs"}) {
    type(stroke, QString::fromLatin1(text));
    EXPECT_TRUE(stroke->isMarkedInvalid()) << text;
    EXPECT_FALSE(stroke->formatError().isEmpty()) << text;
    EXPECT_DOUBLE_EQ(balloon->valueForKey(StyleStrokeWidth).toDouble(), strokeWidth) << text;
  }
  EXPECT_EQ(stroke->formatError(), QStringLiteral("The value '12 furlongs' is invalid"));
  type(stroke, QStringLiteral("-5"));
  EXPECT_EQ(stroke->formatError(), QStringLiteral("The value should be bigger than 0 pt"));
  EXPECT_EQ(undo->undoCount(), steps);
  EXPECT_FALSE(balloon->hasOverrideForKey(StyleStrokeWidth));

  // "2 cm" with the centimetre setting: 2 / 0.03528 points; the field shows centimetres.
  UserDefaults::standardUserDefaults().setObjectForKey(Value(2), UnitsKey);
  RunLoop::runFor(0);
  type(stroke, QStringLiteral("2 cm"));
  EXPECT_FALSE(stroke->isMarkedInvalid());
  EXPECT_NEAR(balloon->valueForKey(StyleStrokeWidth).toDouble(), 56.689, 1e-3);
  EXPECT_EQ(stroke->displayedText(), QStringLiteral("2.00 cm"));
  // A negative size is refused in the Arrange tab; the balloon keeps its width.
  type(arrange->widthField(), QStringLiteral("-5"));
  EXPECT_TRUE(arrange->widthField()->isMarkedInvalid());
  EXPECT_DOUBLE_EQ(balloon->width(), width);
  type(arrange->widthField(), QStringLiteral("5"));
  EXPECT_FALSE(arrange->widthField()->isMarkedInvalid());
  EXPECT_NEAR(balloon->width(), 5 / 0.03528, 0.01);
  EXPECT_EQ(undo->undoActionName(), QStringLiteral("Width"));
}

// On page 2 of two: a locked panel, and the bubble of a locked balloon, keep their size
// whatever the Arrange tab is told, and still take the format bar's stroke width;
// unlocked, the panel takes the width. The saved document holds them so.
TEST_F(InspectorWindowTest, ALockedElementKeepsItsSizeButTakesStyleValues) {
  UserDefaults::standardUserDefaults().setObjectForKey(Value(2), UnitsKey);  // centimetres
  dvc->addNewPage();
  RunLoop::runFor(0);
  Page* second = comic->pages()[1].get();
  ASSERT_EQ(dvc->selectedPage(), second);
  Ref<Panel> panel = Panel::panelWithStyleSize(defaultStyle(Panel::staticClass().name()), makeSize(200, 150));
  comic->addElementToAssembly(panel.get(), second);
  panel->moveToPoint(makePoint(200, 200));
  Ref<Balloon> balloon = addBalloon(makePoint(300, 500));
  comic->moveElementToPage(balloon.get(), second);
  panel->setLocked(true);
  balloon->setLocked(true);
  RunLoop::runFor(0);
  dvc->selectElement(panel.get(), false);
  RunLoop::runFor(0);
  // The Arrange tab of the selection at hand: each selection builds its own.
  auto arrange = [this] { return inspector<ZCKArrangeInspectorViewController>("arrange"); };
  ASSERT_TRUE(arrange());
  type(arrange()->widthField(), QStringLiteral("12 cm"));
  type(arrange()->heightField(), QStringLiteral("2 cm"));
  EXPECT_EQ(panel->size(), makeSize(200, 150));

  // A bubble counts as locked with its balloon; its stroke is a style value.
  Bubble* bubble = balloon->primaryBubble();
  const Size bubbleSize = bubble->size(), balloonSize = balloon->size();
  dvc->selectElement(bubble, false);
  RunLoop::runFor(0);
  ASSERT_TRUE(arrange());
  type(arrange()->widthField(), QStringLiteral("12 cm"));
  EXPECT_EQ(bubble->size(), bubbleSize);
  EXPECT_EQ(balloon->size(), balloonSize);
  // The format bar still sets its stroke.
  dvc->toggleFormatBar();
  RunLoop::runFor(0);
  ASSERT_TRUE(dvc->formatBarViewController()->isBound());
  type(dvc->formatBarViewController()->strokeWidthField(), QStringLiteral("600"));  // hundredths of a point
  EXPECT_DOUBLE_EQ(bubble->valueForKey(StyleStrokeWidth).toDouble(), 6);

  dvc->selectElement(panel.get(), false);
  dvc->unlock();
  RunLoop::runFor(0);
  ASSERT_TRUE(arrange());
  type(arrange()->widthField(), QStringLiteral("12 cm"));
  EXPECT_NEAR(panel->size().width, 12 / 0.03528, 0.01);

  const QString path = m_folder.file(QStringLiteral("Locked.vignora"));
  ASSERT_TRUE(c->zkaDocument()->saveToPath(path, ZCKArchiveUTIType, SaveOperationType::SaveAs));
  auto reread = make<ZKADocument>();
  ASSERT_TRUE(reread->readFromPath(path, ZCKArchiveUTIType));
  std::vector<Size> sizes;
  for (const Ref<Element>& e : reread->comic()->pages()[1]->elements()) sizes.push_back(e->size());
  EXPECT_EQ(sizes, (std::vector<Size>{panel->size(), balloonSize}));
  reread->close();
}

// Two balloons of different fills: the fill well shows several values; a colour chosen
// there becomes the fill of both, one undo step.
TEST_F(InspectorWindowTest, FillWellShowsMultipleValuesAndSetsEverySelectedFill) {
  Ref<Balloon> a = addBalloon(makePoint(200, 300));
  Ref<Balloon> b = addBalloon(makePoint(400, 300));
  a->setValueForKey(Value(ZVGradient::gradientWithSingleColor(Color::calibratedRGB(1, 0, 0))), StyleFillGradient);
  b->setValueForKey(Value(ZVGradient::gradientWithSingleColor(Color::calibratedRGB(0, 0, 1))), StyleFillGradient);
  a->setValueForKey(Value(2.0f), StyleStrokeWidth);
  b->setValueForKey(Value(3.0f), StyleStrokeWidth);
  RunLoop::runFor(0);
  dvc->selectElements({a.get(), b.get()}, false);
  auto* style = inspector<ZCKStyleInspectorViewController>("style");
  ASSERT_TRUE(style);
  ZVGradientComboWell* well = style->gradientWell();
  EXPECT_TRUE(well->showsMultipleValues());
  EXPECT_EQ(style->strokeWidthField()->displayedPlaceholder(), QStringLiteral("Multiple Values"));

  const size_t steps = undo->undoCount();
  well->userPickedColor(Color::calibratedRGB(0, 1, 0).get());
  RunLoop::runFor(0);
  for (Balloon* balloon : {a.get(), b.get()}) {
    auto* fill = balloon->valueForKey(StyleFillGradient).as<ZVGradient>();
    ASSERT_TRUE(fill);
    EXPECT_NEAR(fill->colorStops().front()->color()->rgba().green, 1, 0.01);
    EXPECT_NEAR(fill->colorStops().front()->color()->rgba().red, 0, 0.01);
  }
  EXPECT_EQ(undo->undoCount(), steps + 1);
  EXPECT_EQ(undo->undoActionName(), QStringLiteral("Fill"));
  EXPECT_FALSE(well->showsMultipleValues());
}

// Two combo wells and the one gradient panel: a press on a well makes it the panel's well
// and target, so the panel's edits reach the well it shows; a saved preset comes back in
// the wells' preset grid.
TEST_F(InspectorWindowTest, TheGradientPanelEditsTheWellItShowsAndSavesPresetsWhereTheGridReadsThem) {
  Ref<Balloon> balloon = addBalloon(makePoint(250, 300));
  RunLoop::runFor(0);
  dvc->selectElement(balloon.get(), false);
  dvc->inspectorTabView()->selectTabViewItemWithIdentifier(Value(QStringLiteral("Format")));
  format()->tabView()->selectTabViewItemWithIdentifier(Value(QStringLiteral("style")));
  auto* style = inspector<ZCKStyleInspectorViewController>("style");
  ASSERT_TRUE(style);
  ZVGradientComboWell* color = style->gradientWell();
  ZVGradientComboWell* dots = style->halftoneForegroundGradient();
  ASSERT_TRUE(color->window() && dots->window());
  const auto pressWell = [](ZVGradientComboWell* well) {
    well->window()->sendEvent(*Event::mouseEvent(EventType::LeftMouseDown, well->convertPointToView({5, 5}, nullptr), 0,
                                                 well->window()));
    return well->popover() && well->popover()->isShown()
               ? dynamic_cast<ZVGradientComboViewController*>(well->popover()->contentViewController())
               : nullptr;
  };
  // A preset chosen in the well's popover, as the press and release in its grid give it.
  const auto choosePreset = [](ZVGradientComboViewController* popover, int index) {
    ZVGradientsView* grid = popover->gradientsView();
    const Point at{(index % ZVGradientsView::columns()) * 15 + 7.0, (index / ZVGradientsView::columns()) * 15 + 7.0};
    EventSource::shared().enqueue(Event::mouseEvent(EventType::LeftMouseUp, grid->convertPointToView(at, nullptr), 0,
                                                    grid->window()));
    grid->window()->sendEvent(*Event::mouseEvent(EventType::LeftMouseDown, grid->convertPointToView(at, nullptr), 0,
                                                 grid->window()));
    RunLoop::runFor(0);
    return Ref<ZVGradient>(grid->gradientAtXY(index % ZVGradientsView::columns(), index / ZVGradientsView::columns()));
  };
  const auto command = [](ZVGradientComboViewController* popover, const QString& title) -> Button* {
    for (const Ref<View>& v : popover->view()->subviews())
      if (auto* b = dynamic_cast<Button*>(v.get()); b && b->title() == title) return b;
    return nullptr;
  };
  const auto fillOf = [&](const QString& key) { return Ref<ZVGradient>(balloon->valueForKey(key).as<ZVGradient>()); };

  // Color ▸ Sunset, then Show Gradient Panel.
  ZVGradientComboViewController* popover = pressWell(color);
  ASSERT_TRUE(popover);
  Ref<ZVGradient> sunset = choosePreset(popover, 1);
  ASSERT_GE(sunset->countOfColorStops(), 2u);
  EXPECT_TRUE(fillOf(StyleFillGradient)->isEqual(sunset.get()));
  Button* show = command(popover, QStringLiteral("Show Gradient Panel…"));
  ASSERT_TRUE(show);
  show->performClick();
  ZVGradientPanel* panel = ZVGradientPanel::existingSharedGradientPanel();
  ASSERT_TRUE(panel);
  color->popover()->close();
  // Dots ▸ Sky: the panel shows Sky and edits Dots.
  popover = pressWell(dots);
  ASSERT_TRUE(popover);
  Ref<ZVGradient> sky = choosePreset(popover, 0);
  dots->popover()->close();
  EXPECT_TRUE(panel->gradient()->isEqual(sky.get()));
  EXPECT_EQ(panel->target(), dots);
  EXPECT_FALSE(color->isGradientActive());
  panel->reverseButton()->performClick();
  RunLoop::runFor(0);
  EXPECT_TRUE(fillOf(StyleFillGradient)->isEqual(sunset.get())) << "the fill is not the well shown";
  Ref<ZVGradient> reversedSky = fillOf(StyleFillHalftoneColor);
  ASSERT_EQ(reversedSky->countOfColorStops(), sky->countOfColorStops());
  for (size_t i = 0; i < sky->countOfColorStops(); ++i)
    EXPECT_NEAR(reversedSky->colorStops()[i]->offset(), 1 - sky->colorStops()[i]->offset(), 1e-6);

  // Save…: the reversed sky as a preset, back in the next popover's grid.
  ASSERT_TRUE(panel->saveButton() && panel->saveButton()->superview()) << "the panel offers Save";
  panel->saveButton()->performClick();
  ASSERT_TRUE(panel->presetSavePanel());
  panel->presetSavePanel()->dialog()->selectFile(QStringLiteral("Evening.gradient"));
  panel->presetSavePanel()->finish(ModalResponseOK);
  EXPECT_TRUE(QFileInfo::exists(ZVGradientsView::userPresetsFolder() + QStringLiteral("/Evening.gradient")));
  popover = pressWell(color);
  ASSERT_TRUE(popover);
  bool found = false;
  for (int i = 0; i < ZVGradientsView::columns() * ZVGradientsView::rows() && !found; ++i)
    found = popover->gradientsView()->gradientAtXY(i % ZVGradientsView::columns(), i / ZVGradientsView::columns())
                ->isEqual(reversedSky.get());
  EXPECT_TRUE(found) << "the saved preset is in the grid";
  color->popover()->close();
  QFile::remove(ZVGradientsView::userPresetsFolder() + QStringLiteral("/Evening.gradient"));
  panel->close();
  EXPECT_EQ(panel->target(), nullptr);
}

// The Document tab shows the comic's page size from the first look, and again after
// Page Setup turns the page.
TEST_F(InspectorWindowTest, TheDocumentTabShowsThePageSizeAndFollowsPageSetup) {
  TabView* tabs = dvc->inspectorTabView();
  tabs->selectTabViewItemWithIdentifier(Value(QStringLiteral("Document")));
  ViewController* tab = tabs->tabViewItemAtIndex(tabs->indexOfTabViewItemWithIdentifier(Value(QStringLiteral("Document"))))
                            ->viewController();
  ASSERT_TRUE(tab && !tab->childViewControllers().empty());
  auto* document = dynamic_cast<ZCKDocumentInspectorViewController*>(tab->childViewControllers().front().get());
  ASSERT_TRUE(document);
  const QString shown = document->pageSizeLabel()->stringValue();
  EXPECT_TRUE(shown.startsWith(QStringLiteral("612")) && shown.contains(QStringLiteral("792"))) << shown.toStdString();

  ASSERT_TRUE(Application::shared().sendAction(QStringLiteral("runPageLayout:"), nullptr, nullptr));
  RunLoop::runFor(0);
  ZCKPageSetupViewController* sheet = dvc->pageSetupController();
  ASSERT_TRUE(sheet);
  sheet->landscapeButton()->performClick();
  sheet->ok(nullptr);
  RunLoop::runFor(0);
  ASSERT_EQ(comic->pageRect().size, (Size{792, 612}));
  EXPECT_TRUE(document->pageSizeLabel()->stringValue().startsWith(QStringLiteral("792")))
      << document->pageSizeLabel()->stringValue().toStdString();
}

// The halftone preview shows the selection's halftone: dots of its dot colour, sized by
// its gradient, over the fill; a new dot size is drawn at once.
TEST_F(InspectorWindowTest, HalftonePreviewDrawsTheSelectedHalftone) {
  Ref<Balloon> a = addBalloon(makePoint(200, 300));
  a->setValueForKey(Value(ZVGradient::gradientWithSingleColor(Color::calibratedRGB(1, 1, 0))), StyleFillGradient);
  a->setValueForKey(Value(ZVGradient::gradientWithSingleColor(Color::calibratedWhite(0.4))), StyleFillHalftoneGradient);
  a->setValueForKey(Value(ZVGradient::gradientWithSingleColor(Color::calibratedRGB(0, 0, 1))), StyleFillHalftoneColor);
  a->setValueForKey(Value(8.0), StyleFillHalftoneDotSize);
  RunLoop::runFor(0);
  dvc->selectElement(a.get(), false);
  auto* style = inspector<ZCKStyleInspectorViewController>("style");
  ASSERT_TRUE(style);
  ZVHalftonePreview* preview = style->halftonePreview();
  ASSERT_TRUE(preview && preview->halftoneColor() && preview->halftoneBackground());
  EXPECT_DOUBLE_EQ(preview->dotSize(), 8);
  EXPECT_TRUE(preview->isEnabled());
  auto count = [](const QImage& shot, auto test) {
    int n = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) n += test(shot.pixelColor(x, y)) ? 1 : 0;
    return n;
  };
  auto blue = [](const QColor& c) { return c.blue() > 180 && c.red() < 80 && c.green() < 80; };
  auto yellow = [](const QColor& c) { return c.red() > 200 && c.green() > 200 && c.blue() < 80; };
  QImage shot = snapshotOfView(preview);
  if (!qEnvironmentVariableIsEmpty("VG_UI_GRAB_DIR")) shot.save(qEnvironmentVariable("VG_UI_GRAB_DIR") + "/halftone-preview.png");
  const int dots = count(shot, blue);
  EXPECT_GT(dots, 20);
  EXPECT_GT(count(shot, yellow), 20);
  // Bigger dots cover more of the background.
  a->setValueForKey(Value(14.0), StyleFillHalftoneDotSize);
  RunLoop::runFor(0);
  EXPECT_DOUBLE_EQ(preview->dotSize(), 14);
  EXPECT_GT(count(snapshotOfView(preview), blue), dots);
}

// Deleting the default style is refused; deleting a style in use gives its elements the
// default style, and undo gives them theirs back.
TEST_F(InspectorWindowTest, StyleCommandsAddApplyAndDelete) {
  Ref<Caption> a = addCaption(makePoint(150, 500));
  Ref<Caption> b = addCaption(makePoint(300, 500));
  RunLoop::runFor(0);
  dvc->selectElement(a.get(), false);
  auto* style = inspector<ZCKStyleInspectorViewController>("style");
  ASSERT_TRUE(style);
  const int before = style->countOfStyles();
  ASSERT_GE(before, 1);
  EXPECT_EQ(style->cellKindAtPosition(before), ZCKStyleInspectorViewController::CellKind::Add);
  // The style cells show the thumbnails the document's cache draws, the add cell a "+".
  auto* cache = dynamic_cast<ZCKAppKitStyleThumbnailCache*>(dvc->styleThumbnailCache());
  ASSERT_TRUE(cache);
  cache->thumbnailForStyle(StyleNameDefault, QStringLiteral("Caption"), comic->stylesheet());
  cache->waitUntilThumbnailsAreDrawn();
  EXPECT_TRUE(RunLoop::runUntil([&] { return style->cellButtonAtIndex(0)->image() != nullptr; }, 5000));
  EXPECT_EQ(style->cellButtonAtIndex(before)->title(), QStringLiteral("+"));

  // The add cell: a new style from the caption's overrides, applied to it.
  a->setValueForKey(Value(5.0f), StyleStrokeWidth);
  style->chooseCellAtPosition(before);
  RunLoop::runFor(0);
  EXPECT_EQ(undo->undoActionName(), QStringLiteral("Add Style"));
  ASSERT_EQ(style->countOfStyles(), before + 1);
  StyleDef* added = a->styleDef();
  ASSERT_NE(added, defaultStyle(QStringLiteral("Caption")));
  EXPECT_DOUBLE_EQ(added->valueForKey(StyleStrokeWidth).toDouble(), 5);

  // Applied to the other caption through its cell.
  dvc->selectElement(b.get(), false);
  int position = -1;
  for (int i = 0; i < style->countOfStyles(); ++i)
    if (style->styleDefForStyleAtIndex(i) == added) position = i;
  ASSERT_GT(position, 0);
  style->chooseCellAtPosition(position);
  RunLoop::runFor(0);
  EXPECT_EQ(b->styleDef(), added);
  EXPECT_EQ(undo->undoActionName(), QStringLiteral("Apply Style"));

  // The default style cannot be deleted: the menu item is disabled and the command does nothing.
  MenuItem* deleteItem = nullptr;
  for (const Ref<MenuItem>& item : style->styleMenu()->items())
    if (item->actionName() == QLatin1String("deleteStyle:")) deleteItem = item.get();
  ASSERT_TRUE(deleteItem);
  style->setSelectedStyleIndexPath(0);
  EXPECT_FALSE(style->validateMenuItem(*deleteItem));
  style->deleteStyle(nullptr);
  EXPECT_EQ(style->countOfStyles(), before + 1);
  EXPECT_TRUE(defaultStyle(QStringLiteral("Caption")));

  // Deleting the style in use: both captions take the default; undo gives it back.
  style->setSelectedStyleIndexPath(position);
  EXPECT_TRUE(style->validateMenuItem(*deleteItem));
  style->deleteStyle(nullptr);
  RunLoop::runFor(0);
  EXPECT_EQ(undo->undoActionName(), QStringLiteral("Delete Style"));
  EXPECT_EQ(style->countOfStyles(), before);
  EXPECT_EQ(a->styleDef(), defaultStyle(QStringLiteral("Caption")));
  EXPECT_EQ(b->styleDef(), defaultStyle(QStringLiteral("Caption")));
  undo->undo();
  RunLoop::runFor(0);
  EXPECT_EQ(style->countOfStyles(), before + 1);
  EXPECT_EQ(a->styleDef(), added);
  EXPECT_EQ(b->styleDef(), added);
}

// The lettering inspector's layout segments change every selected lettering and name the
// slant field, which slants them; the caption inspector's capital font reads nothing for a mixed selection and
// sets one caption's capital size.
TEST_F(InspectorWindowTest, LetteringLayoutAndCaptionCapitalFont) {
  Ref<Lettering> a = Lettering::create(makeSize(200, 60), defaultStyle(QStringLiteral("Lettering")), QStringLiteral("POW"));
  Ref<Lettering> b = Lettering::create(makeSize(200, 60), defaultStyle(QStringLiteral("Lettering")), QStringLiteral("BAM"));
  a->setCenter(makePoint(200, 200));
  b->setCenter(makePoint(400, 200));
  comic->addElementToAssembly(a.get(), comic->pages().front().get());
  comic->addElementToAssembly(b.get(), comic->pages().front().get());
  RunLoop::runFor(0);
  dvc->selectElements({a.get(), b.get()}, false);
  auto* lettering = inspector<ZCKLetteringInspectorViewController>("selection");
  ASSERT_TRUE(lettering);
  EXPECT_EQ(lettering->skewLabel()->stringValue(), QStringLiteral("Skew"));
  lettering->layoutModeControl()->userClickedSegment(1);
  RunLoop::runFor(0);
  EXPECT_EQ(a->valueForKey(StyleLetteringLayoutMode).toInt(), 1);
  EXPECT_EQ(b->valueForKey(StyleLetteringLayoutMode).toInt(), 1);
  EXPECT_EQ(lettering->skewLabel()->stringValue(), QStringLiteral("Shear"));
  // Every segment is a layout mode the lettering knows, and lays it out as it says.
  for (int segment = lettering->layoutModeControl()->segmentCount() - 1; segment >= 0; --segment) {
    lettering->layoutModeControl()->userClickedSegment(segment);
    RunLoop::runFor(0);
    EXPECT_EQ(a->isLineMode(), lettering->layoutModeControl()->labelForSegment(segment) == QStringLiteral("Path")) << segment;
    EXPECT_EQ(a->valueForKey(StyleLetteringLayoutMode).toInt(), segment);
  }
  EXPECT_EQ(lettering->skewLabel()->stringValue(), QStringLiteral("Skew"));
  // The label names the slant field beside it, which slants every selected lettering in one step.
  EXPECT_EQ(lettering->skewLabel()->superview(), lettering->skewField()->superview());
  EXPECT_NEAR(lettering->skewLabel()->frame().origin.y, lettering->skewField()->frame().origin.y, 4);
  type(lettering->skewField(), QStringLiteral("2.5"));
  EXPECT_FLOAT_EQ(a->skew(), 2.5f);
  EXPECT_FLOAT_EQ(b->skew(), 2.5f);
  undo->undo();
  RunLoop::runFor(0);
  EXPECT_FLOAT_EQ(a->skew(), 0);
  EXPECT_FLOAT_EQ(b->skew(), 0);

  Ref<Caption> first = addCaption(makePoint(150, 500));
  Ref<Caption> second = addCaption(makePoint(300, 500));
  Ref<Font> font = Font::fontWithNameSize(QStringLiteral("DejaVu Sans"), 30);
  ASSERT_TRUE(font);
  first->setValueForKey(Value(font), StyleDecorativeCapsFont);
  second->setValueForKey(Value(font->fontWithSize(40)), StyleDecorativeCapsFont);
  RunLoop::runFor(0);
  dvc->selectElements({first.get(), second.get()}, false);
  auto* caption = inspector<ZCKCaptionInspectorViewController>("selection");
  ASSERT_TRUE(caption);
  EXPECT_FALSE(caption->selectedCapsFont());
  EXPECT_TRUE(caption->selectedCapsFontFamily().isEmpty());
  EXPECT_EQ(caption->selectedCapsFontSize(), 0);
  dvc->selectElement(first.get(), false);
  EXPECT_EQ(caption->selectedCapsFontSize(), 30);
  caption->setValueForKey(Value(24.0), QStringLiteral("selectedCapsFontSize"));
  RunLoop::runFor(0);
  auto* caps = first->valueForKey(StyleDecorativeCapsFont).as<Font>();
  ASSERT_TRUE(caps);
  EXPECT_DOUBLE_EQ(caps->pointSize(), 24);
  EXPECT_EQ(caps->familyName(), font->familyName());
  EXPECT_EQ(undo->undoActionName(), QStringLiteral("Capital Font"));
}

}  // namespace
}  // namespace vg
