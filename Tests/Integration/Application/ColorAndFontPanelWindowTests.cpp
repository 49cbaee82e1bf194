// The shared panels with a document window: the toolbar's Colors and Fonts items open
// them, and the font panel's Bigger reaches the selection as "changeFont:" so that a
// selected balloon's text grows, one undo step.
#include <gtest/gtest.h>

#include <QAction>

#include "Application/Window/ZKAWindowController.h"
#include "Application/ZKADocument.h"
#include "Integration/Application/DocumentWindowFixture.h"
#include "Dozoruzidov/ZVAppKit/Colors/ZVColorPaletteController.h"
#include "Dozoruzidov/ZVAppKit/Colors/ZVColorWell.h"
#include "Dozoruzidov/ZVAppKit/Colors/ZVGradientComboWell.h"
#include "Dozoruzidov/ZVAppKit/Colors/ZVGradientsViewController.h"
#include "Dozoruzidov/ZVAppKit/Windows/ZVTitlelessKeyWindow.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/View/ZCKComicView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/ZCKDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/BalloonFixtures.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/ComicTestSupport.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVFoundation/Controllers/ZVArrayController.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVGradient.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UndoManager.h"
#include "Platform/UI/Containers/Toolbar.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Events/EventSource.h"
#include "Platform/UI/Colors/ColorPanel.h"
#include "Platform/UI/Panels/FontPanel.h"
#include "Platform/UI/Panels/Popover.h"

namespace vg {
namespace {

// The point is given in the view's own coordinates and converted to the window's (a nullptr
// target), since that is what the event carries. The view must already be in a window.
Ref<Event> mouseAt(EventType type, const View& view, Point inView) {
  return Event::mouseEvent(type, view.convertPointToView(inView, nullptr), 0, view.window());
}

// Sends the press through the view's window instead of calling the view, so the window decides who
// receives it. No release follows; a caller that needs one uses pressAndDrag.
void press(View& view, Point inView) {
  Ref<Event> down = mouseAt(EventType::LeftMouseDown, view, inView);
  view.window()->sendEvent(*down);
}

// The drags and the release are queued before the press is sent, because the press is handled
// synchronously: a view that tracks the mouse inside its handler must find the rest of the gesture
// waiting. points must not be empty. The first is the press, the others are drags, and the release
// repeats the last, so a single point makes a plain click.
void pressAndDrag(View& view, const std::vector<Point>& points) {
  EventSource& source = EventSource::shared();
  for (size_t i = 1; i < points.size(); ++i) source.enqueue(mouseAt(EventType::LeftMouseDragged, view, points[i]));
  source.enqueue(mouseAt(EventType::LeftMouseUp, view, points.back()));
  press(view, points.front());
}

// Takes the stop at the front of the list, whatever its offset. With no gradient or no stops it
// gives -1 components, outside the 0 to 1 range, so a colour comparison fails instead of
// dereferencing null.
RGBAColor firstStop(const Value& fill) {
  const ZVGradient* g = fill.as<ZVGradient>();
  return g && g->countOfColorStops() ? g->colorStops().front()->color()->rgba() : RGBAColor{-1, -1, -1, -1};
}

class ColorAndFontPanelWindowTest : public test::DocumentWindowFixture {
 protected:
  // Makes the window key and gives the run loop one turn, so that work deferred by opening the
  // document is done before a test touches it.
  ZKAWindowController* newWindow() {
    ZKAWindowController* c = m_delegate->newDocument();
    c->window()->makeKeyWindow();
    RunLoop::runFor(0);
    return c;
  }
  // The first item with the identifier, or nullptr when the toolbar has none.
  static ToolbarItem* item(ZKAWindowController* c, const QString& identifier) {
    for (const Ref<ToolbarItem>& item : c->toolbar()->items())
      if (item->itemIdentifier() == identifier) return item.get();
    return nullptr;
  }
};

TEST_F(ColorAndFontPanelWindowTest, ToolbarItemsOpenThePanelsAndBiggerGrowsTheSelectedBalloon) {
  ZKAWindowController* c = newWindow();
  // Both items go in at index 0, so Fonts ends up ahead of Colors; they are therefore looked up by
  // identifier and not by position.
  ASSERT_TRUE(c->toolbar()->insertItemWithItemIdentifier(ToolbarShowColorsItemIdentifier, 0));
  ASSERT_TRUE(c->toolbar()->insertItemWithItemIdentifier(ToolbarShowFontsItemIdentifier, 0));
  ToolbarItem* colors = item(c, ToolbarShowColorsItemIdentifier);
  ToolbarItem* fonts = item(c, ToolbarShowFontsItemIdentifier);
  ASSERT_TRUE(colors && fonts);
  colors->qAction()->trigger();
  EXPECT_TRUE(ColorPanel::shared().isVisible());
  fonts->qAction()->trigger();
  FontPanel& panel = FontPanel::shared();
  EXPECT_TRUE(panel.isVisible());
  // The document window is made key again after the panels were shown, so that the canvas can be
  // first responder of the key window when the font panel looks for a target.
  c->window()->makeKeyWindow();
  // The canvas, first responder, offers faces and sizes.
  ZCKComicView* canvas = c->comicViewController()->comicView();
  ASSERT_TRUE(c->window()->makeFirstResponder(canvas));
  EXPECT_EQ(canvas->validModesForFontPanel(), FontPanelFaceModeMask | FontPanelSizeModeMask);
  // Refreshed by hand because the first responder has just changed; the button's state is read
  // straight afterwards.
  panel.updateEnabledModes();
  EXPECT_TRUE(panel.biggerButton()->isEnabled());

  Comic& comic = *c->zkaDocument()->comic();
  Ref<Balloon> balloon = test::simpleBalloon(1, makePoint(200, 200), makeSize(160, 80), makePoint(150, 320));
  balloon->primaryBubble()->setPlainText(QStringLiteral("Louder!"));
  // Not new: a new balloon opens its text editor when selected.
  balloon->setVirgin(false);
  // The bubble has a flag of its own, apart from the balloon's.
  balloon->primaryBubble()->setVirgin(false);
  comic.addElementToAssembly(balloon.get(), comic.pages().front().get());
  RunLoop::runFor(0);
  ZKADocumentViewController* dvc = c->documentViewController();
  dvc->selectElement(balloon.get(), false);
  Bubble* bubble = balloon->primaryBubble();
  const double before = bubble->selectedFontSize().toDouble();
  // A size of 0 would make the comparisons below meaningless, so the test stops here.
  ASSERT_GT(before, 0);
  UndoManager* undo = c->zkaDocument()->undoManager();
  // Counted after the balloon is added and selected, so that setting up is not taken for a step of
  // the font change.
  const size_t steps = undo->undoCount();

  panel.biggerButton()->performClick();
  RunLoop::runFor(0);
  const double bigger = bubble->selectedFontSize().toDouble();
  EXPECT_GT(bigger, before);
  EXPECT_EQ(undo->undoCount(), steps + 1);
  panel.smallerButton()->performClick();
  RunLoop::runFor(0);
  // Compared with the enlarged size, not the first one: Smaller need not land exactly on the size
  // Bigger started from.
  EXPECT_LT(bubble->selectedFontSize().toDouble(), bigger);
  // The panels are shared by the whole process, so they are closed here and not left open for the
  // next test.
  ColorPanel::shared().close();
  panel.close();
}

// The inspectors that will hold these wells are not built yet: a small window binds them
// to the selected elements' fill and stroke colour as an inspector would.
TEST_F(ColorAndFontPanelWindowTest, WellsBoundToTheSelectionChangeItsFillAndStrokeOneUndoStepEach) {
  ZKAWindowController* c = newWindow();
  ZKADocumentViewController* dvc = c->documentViewController();
  Comic& comic = *c->zkaDocument()->comic();
  Ref<Shape> a = test::makeShape(makePoint(100, 100), makeSize(40, 30));
  Ref<Shape> b = test::makeShape(makePoint(200, 100), makeSize(40, 30));
  comic.addElementToAssembly(a.get(), comic.pages().front().get());
  comic.addElementToAssembly(b.get(), comic.pages().front().get());
  RunLoop::runFor(0);
  dvc->selectElements({a.get(), b.get()}, false);

  Ref<Window> inspector = Window::create(makeRect(900, 300, 200, 120), WindowStyleTitled);
  Ref<ZVGradientComboWell> fill = ZVGradientComboWell::create(makeRect(20, 60, 44, 26));
  Ref<ZVColorWell> stroke = ZVColorWell::create(makeRect(100, 60, 44, 26));
  inspector->contentView()->addSubview(fill.get());
  inspector->contentView()->addSubview(stroke.get());
  ZVArrayController* elements = dvc->elementsController();
  // The key path runs through the controller's selection, so one change in a well is written to
  // both shapes, and the wells need no knowledge of them.
  fill->bind(GradientBinding, elements, QStringLiteral("selection.") + StyleFillGradient);
  stroke->bind(ColorBinding, elements, QStringLiteral("selection.") + StyleStrokeColor);
  inspector->makeKeyAndOrderFront();
  UndoManager* undo = c->zkaDocument()->undoManager();
  RunLoop::runFor(0);

  // A swatch in the fill well's popover: every selected element's fill, one undo step.
  size_t steps = undo->undoCount();
  press(*fill, makePoint(10, 10));
  // The press alone has to open the popover; its content is dereferenced next.
  ASSERT_TRUE(fill->popover() && fill->popover()->isShown());
  auto* combo = dynamic_cast<ZVGradientComboViewController*>(fill->popover()->contentViewController());
  ASSERT_TRUE(combo && combo->colorsView());
  // A click on one swatch. The point depends on the layout of the swatches: the one lying there
  // has a green of 0.8, which the checks below expect.
  pressAndDrag(*combo->colorsView(), {makePoint(90, 135)});
  RunLoop::runFor(0);
  for (Shape* s : {a.get(), b.get()}) {
    EXPECT_NEAR(firstStop(s->valueForKey(StyleFillGradient)).green, 0.8, 0.01);
    EXPECT_TRUE(s->valueForKey(StyleFillGradient).as<ZVGradient>()->isSingleColorGradient());
  }
  EXPECT_EQ(undo->undoCount(), steps + 1);
  fill->popover()->close();

  // The gradient panel edits the fill: reversing flips the stops of every element.
  Ref<ZVGradient> twoStops =
      ZVGradient::gradientWithStartingColorEndingColor(Color::calibratedRGB(1, 0, 0), Color::black());
  // Set on the shapes directly, not through the well. The run loop turn lets the bound well catch
  // up before its gradient is activated, and the steps are counted only after that.
  a->setValueForKey(Value(twoStops), StyleFillGradient);
  b->setValueForKey(Value(twoStops), StyleFillGradient);
  RunLoop::runFor(0);
  fill->activateGradient(nullptr);
  ZVGradientPanel* panel = ZVGradientPanel::existingSharedGradientPanel();
  ASSERT_TRUE(panel);
  steps = undo->undoCount();
  panel->reverseButton()->performClick();
  RunLoop::runFor(0);
  // Reversing keeps the stops in their places in the list and swaps their offsets: red, first in
  // the list, goes from 0 to 1, and black, second, from 1 to 0. One shape is checked for each
  // stop.
  EXPECT_FLOAT_EQ(a->valueForKey(StyleFillGradient).as<ZVGradient>()->colorStops()[0]->offset(), 1);
  EXPECT_FLOAT_EQ(b->valueForKey(StyleFillGradient).as<ZVGradient>()->colorStops()[1]->offset(), 0);
  EXPECT_EQ(undo->undoCount(), steps + 1);
  panel->close();

  // A colour chosen in the colour panel reaches the active well and the bound fill.
  fill->activate(true);
  ColorPanel::shared().hexField()->userTyped(QStringLiteral("#0000FF"));
  // Ending the edit commits the typed text, as leaving the field would.
  ColorPanel::shared().hexField()->endEditing();
  RunLoop::runFor(0);
  EXPECT_NEAR(firstStop(a->valueForKey(StyleFillGradient)).blue, 1, 0.01);
  // The first stop was red until now, so a red of 0 shows the old colour was replaced and not
  // mixed with the blue.
  EXPECT_NEAR(firstStop(a->valueForKey(StyleFillGradient)).red, 0, 0.01);
  ColorPanel::shared().close();

  // The colour well's palette sets the stroke colour, one undo step, and closes.
  steps = undo->undoCount();
  const Value strokeBefore = a->valueForKey(StyleStrokeColor);
  press(*stroke, makePoint(10, 10));
  ZVColorPaletteController* palette = ZVColorPaletteController::sharedColorPaletteForColorWell(stroke.get());
  ASSERT_TRUE(palette && palette->colorView());
  pressAndDrag(*palette->colorView(), {makePoint(90, 135)});
  RunLoop::runFor(0);
  // The palette closes itself once a colour is picked, unlike the fill well's popover, which the
  // test closed.
  EXPECT_FALSE(palette->window()->isVisible());
  for (Shape* s : {a.get(), b.get()}) {
    const Color* color = s->valueForKey(StyleStrokeColor).as<Color>();
    ASSERT_TRUE(color);
    EXPECT_NEAR(color->rgba().green, 0.8, 0.01);
  }
  // One step although two shapes changed, so the single undo below takes back the whole choice.
  EXPECT_EQ(undo->undoCount(), steps + 1);
  // Undo puts the strokes back.
  undo->undo();
  EXPECT_TRUE(a->valueForKey(StyleStrokeColor).isEqual(strokeBefore));

  // The wells are bound to a controller belonging to the document window, so the bindings are cut
  // while both ends still exist, before the inspector closes.
  fill->unbindAll();
  stroke->unbindAll();
  inspector->close();
}

}  // namespace
}  // namespace vg
