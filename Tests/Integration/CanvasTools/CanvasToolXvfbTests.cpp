// The canvas's selection tool in a real X server, driven by pointer and key events from
// a second X connection (XTest), as the user drives it: a drag that moves a balloon and
// is saved and undone, a rubber band, Shift+click, and holding the pointer still at the
// canvas's edge.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include "Application/ApplicationStartup.h"
#include "Application/Window/ZKAAppDelegate.h"
#include "Dozoruzidov/ZVAppKit/Additions/ZVAppKitAdditions.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/View/ZCKComicView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Selection/ZCKBaseDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Shape.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UndoManager.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Graphics/AffineTransform.h"
#include "Dozoruzidov/ZVDarevEro/Model/Path.h"
#include "Platform/UI/Cursors/Cursor.h"
#include "Platform/UI/Text/TextView.h"
#include "Platform/UI/Views/ClipView.h"
#include "Platform/UI/Windows/CursorRectTable.h"
#include "Platform/UI/Windows/Window.h"
#include "Integration/CanvasTools/CanvasToolInXServer.h"
#include "TestSupport.h"
// Last: Xlib's macros (None, Above, Below...) would break the headers above.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace vg {
namespace {

using test::CanvasToolInXServer;

TEST_F(CanvasToolInXServer, ADragMovesABalloonTheSavedDocumentHoldsItAndUndoPutsItBack) {
  StyleDef* style = comic()->stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Balloon"));
  Ref<Balloon> balloon = Balloon::balloonWithTypeStyleAndText(0, style, QStringLiteral("Over here"));
  comic()->addElementToAssembly(balloon.get(), page());
  balloon->moveToPoint({200, 320});
  // Not new: a new balloon would open its text editor when selected.
  balloon->setVirgin(false);
  balloon->primaryBubble()->setVirgin(false);
  settle();
  const Point before = balloon->center();
  const Point grab = balloon->primaryBubble()->center();
  std::vector<QPoint> path;
  for (int i = 0; i <= 8; ++i) path.push_back(onScreen({grab.x + 5.0 * i, grab.y - 25.0 * i / 8}));
  const size_t steps = undo()->undoCount();
  drag(path);
  EXPECT_NEAR(balloon->center().x, before.x + 40, 1e-9);
  EXPECT_NEAR(balloon->center().y, before.y - 25, 1e-9);
  EXPECT_EQ(undo()->undoCount(), steps + 1);
  if (!qEnvironmentVariableIsEmpty("VG_UI_GRAB_DIR"))
    m_window->window()->widget()->grab().save(qEnvironmentVariable("VG_UI_GRAB_DIR") + QStringLiteral("/balloon-dragged.png"));

  const QString path2 = m_folder.file(QStringLiteral("Moved.vignora"));
  m_window->setSavePathChooser([path2] { return path2; });
  ASSERT_TRUE(m_window->saveDocument());
  const size_t index = size_t(std::find_if(page()->elements().begin(), page()->elements().end(),
                                           [&](const Ref<Element>& e) { return e.get() == balloon.get(); }) -
                              page()->elements().begin());
  ASSERT_TRUE(Application::shared().sendAction(QStringLiteral("undo:"), nullptr, nullptr));
  EXPECT_NEAR(balloon->center().x, before.x, 1e-9);
  EXPECT_NEAR(balloon->center().y, before.y, 1e-9);
  m_window->zkaDocument()->updateChangeCount(DocumentChangeType::Cleared);
  m_window->window()->close();
  settle();

  ZKAWindowController* again = m_delegate->openFile(path2);
  ASSERT_TRUE(again);
  Page* saved = again->zkaDocument()->comic()->pages().front().get();
  ASSERT_LT(index, saved->elements().size());
  auto* reread = dynamic_cast<Balloon*>(saved->elements()[index].get());
  ASSERT_NE(reread, nullptr);
  EXPECT_NEAR(reread->center().x, before.x + 40, 1e-6);
  EXPECT_NEAR(reread->center().y, before.y - 25, 1e-6);
}

TEST_F(CanvasToolInXServer, ARubberBandSelectsWhatItEnclosesAndShiftClickToggles) {
  Ref<Shape> a = addShape({{60, 60}, {40, 40}});
  Ref<Shape> b = addShape({{140, 70}, {40, 40}});
  Ref<Shape> c = addShape({{300, 300}, {40, 40}});
  drag({onScreen({40, 40}), onScreen({100, 100}), onScreen({200, 130})});
  std::vector<Element*> chosen = dvc()->selectedElements();
  ASSERT_EQ(chosen.size(), 2u);
  EXPECT_NE(std::find(chosen.begin(), chosen.end(), a.get()), chosen.end());
  EXPECT_NE(std::find(chosen.begin(), chosen.end(), b.get()), chosen.end());
  m_input.key(XK_Shift_L, true);
  click(onScreen({320, 320}));
  click(onScreen({80, 80}));
  m_input.key(XK_Shift_L, false);
  chosen = dvc()->selectedElements();
  ASSERT_EQ(chosen.size(), 2u);
  EXPECT_NE(std::find(chosen.begin(), chosen.end(), b.get()), chosen.end());
  EXPECT_NE(std::find(chosen.begin(), chosen.end(), c.get()), chosen.end());
}

TEST_F(CanvasToolInXServer, HoldingThePointerStillAtTheCanvasEdgeKeepsScrolling) {
  canvas()->setZoom(2);
  Ref<Shape> shape = addShape({{100, 100}, {40, 40}});
  ClipView* clip = controller()->clipView();
  clip->scrollToPoint(clip->convertPointFromView(controller()->convertPointFromPage({0, 0}, page()), canvas()));
  settle();
  const Rect visible = clip->documentVisibleRect();
  // Just below the visible area's bottom edge, inside the window (over the scroller).
  const Point edgeCanvas{visible.origin.x + visible.size.width / 2, visible.origin.y + visible.size.height + 3};
  const Point edgePage = controller()->convertPointToPage(edgeCanvas, page());
  drag({onScreen({120, 120}), onScreen({125, 130}), onScreen(edgePage)}, 1200);
  const Rect after = clip->documentVisibleRect();
  // The pointer stood still for more than a second; the periodic events scrolled on.
  EXPECT_GT(after.origin.y, visible.origin.y + 20);
  EXPECT_GT(shape->center().y, edgePage.y);
}


TEST_F(CanvasToolInXServer, TextTypedInABalloonIsSavedAndUndoneInOneStepAndEscapeLeavesItAsItWas) {
  StyleDef* style = comic()->stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Balloon"));
  Ref<Balloon> balloon = Balloon::balloonWithTypeStyleAndText(0, style, QStringLiteral("Say what"));
  comic()->addElementToAssembly(balloon.get(), page());
  balloon->moveToPoint({200, 320});
  balloon->setVirgin(false);
  balloon->primaryBubble()->setVirgin(false);
  settle();
  Bubble* bubble = balloon->primaryBubble();
  const auto textOf = [](Bubble* b) { return b->string()->string(); };
  // A double click opens the text view, which takes the keys a tenth of a second later.
  const auto startEditing = [&] {
    doubleClick(onScreen(bubble->center()));
    return bubble->textIsBeingEdited() &&
           test::waitFor([&] { return dynamic_cast<TextView*>(m_window->window()->firstResponder()) != nullptr; }, 10000);
  };
  const size_t steps = undo()->undoCount();
  const Rect frameBefore = bubble->frame();

  // Escape drops what was typed.
  ASSERT_TRUE(startEditing());
  typeKey(XK_x);
  typeKey(XK_y);
  typeKey(XK_Escape);
  EXPECT_FALSE(bubble->textIsBeingEdited());
  EXPECT_EQ(textOf(bubble), QStringLiteral("Say what"));
  EXPECT_EQ(bubble->frame(), frameBefore);
  EXPECT_EQ(undo()->undoCount(), steps);

  ASSERT_TRUE(startEditing());
  typeKey(XK_h, {XK_Shift_L});
  typeKey(XK_i, {XK_Shift_L});
  if (!qEnvironmentVariableIsEmpty("VG_UI_GRAB_DIR"))
    m_window->window()->widget()->grab().save(qEnvironmentVariable("VG_UI_GRAB_DIR") + QStringLiteral("/balloon-typing.png"));
  click(onScreen({500, 600}));
  EXPECT_FALSE(bubble->textIsBeingEdited());
  EXPECT_EQ(textOf(bubble), QStringLiteral("HI"));
  EXPECT_EQ(undo()->undoCount(), steps + 1);

  const QString saved = m_folder.file(QStringLiteral("Typed.vignora"));
  m_window->setSavePathChooser([saved] { return saved; });
  ASSERT_TRUE(m_window->saveDocument());
  ASSERT_TRUE(Application::shared().sendAction(QStringLiteral("undo:"), nullptr, nullptr));
  EXPECT_EQ(textOf(bubble), QStringLiteral("Say what"));
  EXPECT_EQ(undo()->undoCount(), steps);
  m_window->zkaDocument()->updateChangeCount(DocumentChangeType::Cleared);
  m_window->window()->close();
  settle();

  ZKAWindowController* again = m_delegate->openFile(saved);
  ASSERT_TRUE(again);
  std::vector<QString> texts;
  for (const Ref<Element>& e : again->zkaDocument()->comic()->pages().front()->elements())
    if (auto* b = dynamic_cast<Balloon*>(e.get())) texts.push_back(textOf(b->primaryBubble()));
  EXPECT_EQ(texts, std::vector<QString>{QStringLiteral("HI")});
}

// The editors' handles as the user drives them: Shift keeps a corner drag's aspect ratio,
// the rotate cursor shows over the rotation handle and Shift snaps the turn, an
// Option-click on an outline's edge adds one node there and Delete takes it away again.
TEST_F(CanvasToolInXServer, HandlesResizeKeepingTheAspectRotateWithTheirCursorAndReshapeOutlines) {
  Ref<Shape> shape = addShape({{100, 100}, {120, 60}});
  dvc()->selectElement(shape.get(), false);
  settle();
  m_input.key(XK_Shift_L, true);
  drag({onScreen({220, 160}), onScreen({235, 168}), onScreen({250, 176}), onScreen({261, 181})});
  m_input.key(XK_Shift_L, false);
  EXPECT_NEAR(shape->size().width / shape->size().height, 2.0, 1e-6);
  EXPECT_GT(shape->size().width, 140);
  EXPECT_NEAR(shape->frame().origin.x, 100, 1e-6);
  EXPECT_NEAR(shape->frame().origin.y, 100, 1e-6);
  for (const Point p : {shape->center()}) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));

  // The rotation handle floats 10 points above the top edge's middle.
  const Point centre = shape->center();
  const Point handle{centre.x, shape->frame().origin.y - 10};
  // The canvas's cursor rectangles put the rotate cursor over it.
  const Point handleInWindow = canvas()->convertPointToView(controller()->convertPointFromPage(handle, page()), nullptr);
  EXPECT_EQ(m_window->window()->cursorRects().cursorAt(handleInWindow), rotateCursor().get());
  const double r = 70, a = 52 * M_PI / 180;
  m_input.key(XK_Shift_L, true);
  drag({onScreen(handle), onScreen({centre.x + 20, centre.y - 60}), onScreen({centre.x + r * std::sin(a), centre.y - r * std::cos(a)})});
  m_input.key(XK_Shift_L, false);
  EXPECT_EQ(shape->angle(), 45);
  ASSERT_TRUE(Application::shared().sendAction(QStringLiteral("undo:"), nullptr, nullptr));
  EXPECT_EQ(shape->angle(), 0);

  // Reshaping: the outline made editable, a node added on the top edge and deleted.
  Ref<Shape> outline = addShape({{100, 260}, {120, 60}});
  dvc()->selectElement(outline.get(), false);
  settle();
  controller()->makeEditable(nullptr);
  settle();
  auto nodes = [&] { return Path::pathFromBezierPath(outline->path())->nodes().size(); };
  ASSERT_TRUE(outline->hasUserContour());
  const size_t before = nodes();
  m_input.key(XK_Alt_L, true);
  click(onScreen({160, 260}));
  m_input.key(XK_Alt_L, false);
  ASSERT_EQ(nodes(), before + 1);
  m_input.key(XK_Delete, true);
  m_input.key(XK_Delete, false);
  settle();
  EXPECT_EQ(nodes(), before);
}

}  // namespace
}  // namespace vg
