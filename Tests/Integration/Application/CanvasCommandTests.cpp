// The canvas's commands in the program's document window, through the real paths: the
// View menu's zoom and guide items and their keys, and Backspace and Delete on the
// canvas deleting the selection undoably. Each checks the document's model.
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "Application/ApplicationStartup.h"
#include "Application/Window/ZKAAppDelegate.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/View/ZCKComicView.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/ViewSettings.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"
#include "Integration/Application/DocumentWindowFixture.h"
#include "TestSupport.h"

namespace vg {
namespace {

class CanvasCommandTest : public test::DocumentWindowFixture {
 protected:
  void SetUp() override {
    DocumentWindowFixture::SetUp();
    m_delegate->installMainMenu();
    m_window = m_delegate->newDocument();
    m_window->window()->makeKeyWindow();
    m_window->window()->widget()->activateWindow();
    ASSERT_TRUE(test::finishDeferredWork());  // past the first appearance's zoom to fit
  }
  ZCKComicView* canvas() const { return m_window->comicViewController()->comicView(); }
  ViewSettings* settings() const { return m_window->zkaDocument()->comic()->viewSettings(); }
  MenuItem* viewItem(const char* title) const {
    Menu* view = Menu::mainMenu()->itemWithTitle(QStringLiteral("View"))->submenu();
    return view->itemWithTitle(QString::fromUtf8(title));
  }
  // A key as the window's widget receives it from the window system.
  void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(m_window->window()->widget(), key, modifiers);
    RunLoop::runFor(0);
  }

  ZKAWindowController* m_window = nullptr;
};

TEST_F(CanvasCommandTest, TheViewMenuAndItsKeysZoomTheCanvas) {
  // Ctrl+0 is Actual Size, 1 on the user's scale whatever the screen's resolution; Ctrl+=
  // and Ctrl+- step the user's scale, and the zoom is stored in the document's view settings.
  canvas()->setZoom(2);
  press(Qt::Key_0, Qt::ControlModifier);
  EXPECT_NEAR(canvas()->userZoom(), 1, 0.005);
  EXPECT_FLOAT_EQ(canvas()->zoom(), ZCKComicView::roundedZoom(canvas()->actualSizeZoom()));
  press(Qt::Key_Equal, Qt::ControlModifier);
  EXPECT_NEAR(canvas()->userZoom(), 1.25, 0.005);
  EXPECT_FLOAT_EQ(settings()->zoomLevel(), canvas()->zoom());
  press(Qt::Key_Minus, Qt::ControlModifier);
  press(Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_NEAR(canvas()->userZoom(), 0.75, 0.005);
  // The menu's items do the same, and fit the page into the window.
  ASSERT_TRUE(viewItem("Zoom In"));
  ASSERT_TRUE(viewItem("Zoom In")->performAction());
  EXPECT_NEAR(canvas()->userZoom(), 1, 0.005);
  ASSERT_TRUE(viewItem("Zoom Out")->performAction());
  EXPECT_NEAR(canvas()->userZoom(), 0.75, 0.005);
  ASSERT_TRUE(viewItem("Actual Size")->performAction());
  EXPECT_NEAR(canvas()->userZoom(), 1, 0.005);
  canvas()->setZoom(3);
  ASSERT_TRUE(viewItem("Zoom to Fit")->performAction());
  const float fitted = canvas()->zoom();
  EXPECT_LT(fitted, 3.0f);
  EXPECT_FLOAT_EQ(settings()->zoomLevel(), fitted);
  // The guide items show the document's settings.
  Menu* view = Menu::mainMenu()->itemWithTitle(QStringLiteral("View"))->submenu();
  view->update();
  EXPECT_TRUE(viewItem("Show Guides")->isEnabled());
  EXPECT_EQ(viewItem("Show Guides")->state(), settings()->showAlignmentGuides() ? ControlStateValue::On : ControlStateValue::Off);
  const bool shown = settings()->showAlignmentGuides();
  ASSERT_TRUE(viewItem("Show Guides")->performAction());
  EXPECT_EQ(settings()->showAlignmentGuides(), !shown);
  settings()->addHorizontalGuide(100);
  ASSERT_TRUE(viewItem("Clear Guides")->performAction());
  EXPECT_TRUE(settings()->horizontalGuides().empty());
}

TEST_F(CanvasCommandTest, BackspaceAndDeleteOnTheCanvasDeleteTheSelectionUndoably) {
  ZCKBaseDocumentViewController* dvc = m_window->documentViewController();
  const auto& elements = [&]() -> const auto& { return m_window->zkaDocument()->comic()->pages().front()->elements(); };
  dvc->insertCaptionFromPastedText(QStringLiteral("Once"));
  dvc->insertCaptionFromPastedText(QStringLiteral("Twice"));
  ASSERT_EQ(elements().size(), 2u);
  ASSERT_EQ(m_window->window()->firstResponder(), static_cast<Responder*>(canvas()));
  press(Qt::Key_Backspace);
  ASSERT_EQ(elements().size(), 1u);
  dvc->selectElement(elements().front().get(), false);
  press(Qt::Key_Delete);
  EXPECT_TRUE(elements().empty());
  ASSERT_TRUE(Application::shared().sendAction(QStringLiteral("undo:"), nullptr, nullptr));
  EXPECT_EQ(elements().size(), 1u);
  // Nothing selected: the key only beeps.
  dvc->deselectAll();
  press(Qt::Key_Backspace);
  EXPECT_EQ(elements().size(), 1u);
}

}  // namespace
}  // namespace vg
