// Sheets, alerts, modal runs, popovers and file panels: what blocks which window, the
// codes they answer, and that completions run once.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include "Platform/Graphics/RectFunctions.h"
#include "Platform/UI/Controllers/ViewController.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Panels/Alert.h"
#include "Platform/UI/Windows/ModalSession.h"
#include "Platform/UI/Panels/Popover.h"
#include "Platform/UI/Panels/SavePanel.h"
#include "Platform/UI/Panels/TitlelessWindow.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/Panel.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {
namespace {

// Opens sheets, alerts, popovers and file panels over one parent window, ends them in different
// ways and checks the codes they answer. The fixture's button counts its presses, which shows
// whether clicks get through to the parent. Completions append their code to a list, and comparing
// the whole list checks both the code and that it came once. A modal run blocks its caller, so its
// input is put on a timer beforehand. The popover placement and titleless window tests do without
// the fixture, the first with plain rectangles.
struct PanelFixture : ::testing::Test {
  Ref<Window> window = Window::create(makeRect(100, 100, 400, 300), WindowStyleTitled | WindowStyleClosable);
  Ref<Button> button = Button::buttonWithTitle(QStringLiteral("Press"), QString());
  int presses = 0;
  void SetUp() override {
    button->setFrame(makeRect(20, 20, 100, 30));
    button->addUserChangeObserver([this](Control&) { ++presses; });
    window->contentView()->addSubview(button.get());
    window->makeKeyAndOrderFront();
    // A fatal failure in SetUp keeps the test body from running, so no test clicks on a window
    // that is not on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget()));
  }
  void TearDown() override {
    // Some tests close the window themselves to see what ends with it.
    if (!window->isClosed()) window->close();
  }
  // A click at the button's centre sent to the window as the system would.
  void clickParentButton() {
    // The button spans 20 to 120 across and 20 to 50 up, so its centre is (70, 35). Qt counts y
    // from the top of the 300 high window, which gives 265.
    QTest::mouseClick(window->widget()->windowHandle(), Qt::LeftButton, {}, QPoint(70, 300 - 35));
  }
};

// The order of adding decides the codes: Delete is the first button and Cancel the second, at
// index 1 of buttons().
Ref<Alert> twoButtonAlert() {
  auto alert = make<Alert>();
  alert->setMessageText(QStringLiteral("Delete the page?"));
  alert->setInformativeText(QStringLiteral("You cannot undo this action."));
  alert->addButtonWithTitle(QStringLiteral("Delete"));
  alert->addButtonWithTitle(QStringLiteral("Cancel"));
  return alert;
}

TEST_F(PanelFixture, SheetAlertBlocksItsWindowAndAnswersTheButtonOnce) {
  clickParentButton();
  ASSERT_EQ(presses, 1);  // the click reaches the button while no sheet is up

  Ref<Alert> alert = twoButtonAlert();
  std::vector<ModalResponse> answers;
  alert->beginSheetModalForWindow(window.get(), [&](ModalResponse code) { answers.push_back(code); });
  EXPECT_EQ(attachedSheet(window.get()), alert->window());
  EXPECT_TRUE(alert->window()->widget()->isVisible());
  clickParentButton();
  EXPECT_EQ(presses, 1);  // blocked by the sheet
  // A second sheet on the same window is refused.
  Ref<Alert> other = twoButtonAlert();
  // The added 100 marks this completion's codes, so if the refused sheet did answer, its entry
  // could not be mistaken for the first sheet's.
  other->beginSheetModalForWindow(window.get(), [&](ModalResponse code) { answers.push_back(code + 100); });
  EXPECT_EQ(attachedSheet(window.get()), alert->window());

  QTest::mouseClick(alert->buttons()[1]->controlWidget(), Qt::LeftButton);
  endSheet(window.get(), alert->window(), ModalResponseOK);  // ended already: nothing runs
  // One entry covers three things: the click answered, the late endSheet added nothing, and the
  // refused sheet's completion did not run.
  EXPECT_EQ(answers, (std::vector<ModalResponse>{AlertSecondButtonReturn}));
  EXPECT_EQ(attachedSheet(window.get()), nullptr);
  EXPECT_FALSE(alert->window()->widget()->isVisible());
  clickParentButton();
  EXPECT_EQ(presses, 2);
}

TEST_F(PanelFixture, ClosingTheParentEndsItsSheetAndPopoverWithCancel) {
  Ref<Alert> alert = twoButtonAlert();
  std::vector<ModalResponse> answers;
  alert->beginSheetModalForWindow(window.get(), [&](ModalResponse code) { answers.push_back(code); });

  struct Recorder : Object, PopoverDelegate {
    std::vector<ModalResponse> closes;
    void popoverDidClose(Popover&, ModalResponse code) override { closes.push_back(code); }
  };
  auto recorder = make<Recorder>();
  auto popover = make<Popover>();
  auto controller = make<ViewController>();
  controller->view()->setFrameSize(makeSize(120, 80));
  popover->setContentViewController(controller.get());
  popover->setDelegate(recorder.get());
  popover->showRelativeToRect(button->bounds(), button.get(), RectEdge::MaxY);
  ASSERT_TRUE(popover->isShown());

  // One close has to end both the sheet and the popover, each with the cancel code.
  window->close();
  EXPECT_EQ(answers, (std::vector<ModalResponse>{ModalResponseCancel}));
  EXPECT_FALSE(popover->isShown());
  EXPECT_EQ(recorder->closes, (std::vector<ModalResponse>{ModalResponseCancel}));
  // The content view is taken out of the popover's window on closing, while the controller still
  // holds it.
  EXPECT_FALSE(controller->view()->superview());
}

TEST_F(PanelFixture, ModalAlertAnswersTheClickedButtonReturnAndEscape) {
  struct Case {
    const char* how;
    ModalResponse expected;
  };
  // Return answers as the first button and Escape as the second, the one titled Cancel here.
  for (const Case& c : {Case{"second", AlertSecondButtonReturn}, Case{"return", AlertFirstButtonReturn},
                        Case{"escape", AlertSecondButtonReturn}}) {
    SCOPED_TRACE(c.how);
    Ref<Alert> alert = twoButtonAlert();
    // Made a QString so that the comparisons below are of text; comparing the char pointers would
    // compare addresses.
    const QString how = QString::fromUtf8(c.how);
    // Queued before runModal, which does not return until the alert is answered; the timer fires
    // in the event loop it runs. The captured locals outlive it for the same reason.
    QTimer::singleShot(0, [&] {
      EXPECT_EQ(modalWindow(), alert->window());
      if (how == "second") {
        QTest::mouseClick(alert->buttons()[1]->controlWidget(), Qt::LeftButton);
      } else {
        // The key goes to the window and not to a button, so the alert itself has to find the
        // button it stands for.
        QWindow* handle = alert->window()->widget()->windowHandle();
        QTest::keyClick(handle, how == "return" ? Qt::Key_Return : Qt::Key_Escape);
      }
    });
    EXPECT_EQ(alert->runModal(), c.expected);
    EXPECT_EQ(modalWindow(), nullptr);
  }
}

TEST(PopoverPlacement, PreferredEdgeFlipsWhenItWouldLeaveTheScreen) {
  const Rect screen = makeRect(0, 0, 1000, 800);
  const Size size = makeSize(200, 100);
  struct Case {
    Rect anchor;
    RectEdge preferred, used;
    Rect frame;
  };
  const double a = Popover::ArrowLength;
  // In the first case the anchor's centre is x 410, so a 200 wide popover starts at 310, and its
  // bottom sits on the anchor's top at 420. The arrow adds its length to the side that faces the
  // anchor. In the second, 770 + 100 is already past 800, so it flips below. In the third, 10 -
  // 100 is below 0, so it flips above, to 30. In the fourth, 920 + 200 is past 1000, so it goes to
  // the left. In the last, 20 - 100 = -80 is moved to 0.
  const Case cases[] = {
      {makeRect(400, 400, 20, 20), RectEdge::MaxY, RectEdge::MaxY, makeRect(310, 420, 200, 100 + a)},
      {makeRect(400, 750, 20, 20), RectEdge::MaxY, RectEdge::MinY, makeRect(310, 750 - 100 - a, 200, 100 + a)},
      {makeRect(400, 10, 20, 20), RectEdge::MinY, RectEdge::MaxY, makeRect(310, 30, 200, 100 + a)},
      {makeRect(900, 400, 20, 20), RectEdge::MaxX, RectEdge::MinX, makeRect(900 - 200 - a, 360, 200 + a, 100)},
      // Near the left side: slides along the screen instead of leaving it.
      {makeRect(10, 400, 20, 20), RectEdge::MaxY, RectEdge::MaxY, makeRect(0, 420, 200, 100 + a)},
  };
  for (const Case& c : cases) {
    // Filled in by placement through the pointer, whether or not the edge was flipped.
    RectEdge used;
    EXPECT_EQ(Popover::placement(c.anchor, size, c.preferred, screen, &used), c.frame);
    EXPECT_EQ(used, c.used);
  }
}

TEST_F(PanelFixture, TransientPopoverClosesOnAnOutsideClickAndDrawsItsArrow) {
  struct Recorder : Object, PopoverDelegate {
    std::vector<ModalResponse> closes;
    void popoverDidClose(Popover&, ModalResponse code) override { closes.push_back(code); }
  };
  auto recorder = make<Recorder>();
  auto popover = make<Popover>();
  // Set before showing; this is the behavior under which the outside click below closes the
  // popover.
  popover->setBehavior(PopoverBehavior::Transient);
  auto controller = make<ViewController>();
  controller->view()->setFrameSize(makeSize(120, 80));
  popover->setContentViewController(controller.get());
  popover->setDelegate(recorder.get());
  popover->showRelativeToRect(button->bounds(), button.get(), RectEdge::MaxY);
  Window* bubble = popover->popoverWindow();
  // Checks for null first, since the lines below use the bubble's frame and picture.
  ASSERT_TRUE(bubble && bubble->widget()->isVisible());
  EXPECT_EQ(popover->shownEdge(), RectEdge::MaxY);
  // Above the button, centred on it.
  const Rect anchor = window->convertRectToScreen(button->frame());
  // The bubble's frame includes the arrow, so its bottom edge touches the button's top with no
  // gap.
  EXPECT_DOUBLE_EQ(bubble->frame().origin.y, RectGetMaxY(anchor));
  EXPECT_DOUBLE_EQ(bubble->frame().origin.x + bubble->frame().size.width / 2, anchor.origin.x + anchor.size.width / 2);

  // The arrow points down at the button: its tip row is drawn, the corners beside it are not.
  const QImage shot = bubble->widget()->grab().toImage();
  // Image rows count from the top, so h - 3 is near the bottom, where the arrow is when the
  // popover stands above its anchor. The arrow is at w / 2 because the popover is centred on the
  // button.
  const int w = shot.width(), h = shot.height();
  EXPECT_GT(qAlpha(shot.pixel(w / 2, h - 3)), 0);
  EXPECT_EQ(qAlpha(shot.pixel(3, h - 3)), 0);
  EXPECT_GT(qAlpha(shot.pixel(w / 2, h / 2)), 0);

  // A click inside keeps it; one outside, on the parent window, closes it with the cancel code.
  QTest::mouseClick(bubble->widget()->windowHandle(), Qt::LeftButton, {}, QPoint(w / 2, h / 2));
  EXPECT_TRUE(popover->isShown());
  // In Qt coordinates, so 270 up in the window: clear of the button, which ends at 50.
  QTest::mouseClick(window->widget()->windowHandle(), Qt::LeftButton, {}, QPoint(300, 30));
  EXPECT_FALSE(popover->isShown());
  EXPECT_EQ(recorder->closes, (std::vector<ModalResponse>{ModalResponseCancel}));
}

TEST_F(PanelFixture, OpenPanelTakesAPackageFolderAndSavePanelAddsTheExtension) {
  QTemporaryDir dir;
  // The package is an ordinary folder with an extension and a folder inside, so a file dialog
  // could just as well enter it as choose it.
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Book.vignora/Pages")));
  auto open = OpenPanel::openPanel();
  open->setAllowedFileTypes({QStringLiteral("vignora")});
  open->setDirectory(dir.path());
  std::vector<ModalResponse> answers;
  open->beginSheetModalForWindow(window.get(), [&](ModalResponse code) { answers.push_back(code); });
  QFileDialog* dialog = open->dialog();
  ASSERT_TRUE(dialog->isVisible());
  // Choosing the package (what a double-click does) ends the panel with it.
  dialog->setDirectory(dir.filePath(QStringLiteral("Book.vignora")));
  // Emitted by hand in place of the double click, as the signal is what the dialog sends on
  // entering a folder.
  Q_EMIT dialog->directoryEntered(dir.filePath(QStringLiteral("Book.vignora")));
  EXPECT_EQ(answers, (std::vector<ModalResponse>{ModalResponseOK}));
  EXPECT_EQ(open->path(), dir.filePath(QStringLiteral("Book.vignora")));

  auto save = SavePanel::savePanel();
  save->setAllowedFileTypes({QStringLiteral("png")});
  save->setDirectory(dir.path());
  save->setNameFieldStringValue(QStringLiteral("Page 1"));
  auto accessory = View::create(makeRect(0, 0, 200, 40));
  save->setAccessoryView(accessory.get());
  answers.clear();
  save->beginSheetModalForWindow(window.get(), [&](ModalResponse code) { answers.push_back(code); });
  // The accessory's widget must have been put inside the dialog, or it would not show with the
  // panel.
  EXPECT_TRUE(save->dialog()->isAncestorOf(accessory->widget()));
  // Ends the panel directly, with no click in the dialog. The name "Page 1" has no extension, so
  // the allowed type makes it "Page 1.png".
  save->finish(ModalResponseOK);
  EXPECT_EQ(answers, (std::vector<ModalResponse>{ModalResponseOK}));
  EXPECT_EQ(save->path(), dir.filePath(QStringLiteral("Page 1.png")));
  // Closing the parent while a panel is up cancels it.
  answers.clear();
  // The same panel is begun a second time, so finishing once must leave it usable.
  save->beginSheetModalForWindow(window.get(), [&](ModalResponse code) { answers.push_back(code); });
  window->close();
  EXPECT_EQ(answers, (std::vector<ModalResponse>{ModalResponseCancel}));
}

// A panel opens in the folder asked for, else in the documents folder, else at home: never
// in the program's working folder.
TEST_F(PanelFixture, APanelOpensInItsFolderOrTheDocumentsFolderOrHome) {
  QTemporaryDir home;
  // Kept to be put back at the end, since the environment belongs to the whole process and later
  // tests read it too.
  const QByteArray savedHome = qgetenv("HOME"), savedConfig = qgetenv("XDG_CONFIG_HOME");
  qputenv("HOME", home.path().toUtf8());
  // On Linux, Qt looks up the documents folder in a file under this folder. Pointing it into the
  // empty home leaves the default, Documents under HOME, whatever the user has set.
  qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")).toUtf8());
  const QString documents = home.filePath(QStringLiteral("Documents")), mine = home.filePath(QStringLiteral("Mine"));
  struct Case {
    const char* how;
    QString asked;
    bool documentsThere;
    QString expected;
  };
  // The order matters, because folders made for one case stay for the next. The cases without a
  // documents folder come first, and Mine is made only for the last one.
  const Case cases[] = {{"nothing asked, no documents folder", QString(), false, home.path()},
                        {"a missing folder, no documents folder", mine, false, home.path()},
                        {"a missing folder", mine, true, documents},
                        {"nothing asked", QString(), true, documents},
                        {"a folder that is there", mine, true, mine}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    if (c.documentsThere) {
      ASSERT_TRUE(QDir().mkpath(documents));
    }
    if (c.expected == mine) {
      ASSERT_TRUE(QDir().mkpath(mine));
    }
    // The open panel is held as a SavePanel so that both kinds go through the same checks; each
    // case gets new panels.
    for (Ref<SavePanel> panel : {SavePanel::savePanel(), Ref<SavePanel>(OpenPanel::openPanel())}) {
      panel->setDirectory(c.asked);
      // Canonical paths are compared because the temporary folder may be reached through a
      // symbolic link.
      EXPECT_EQ(QFileInfo(panel->dialog()->directory().absolutePath()).canonicalFilePath(),
                QFileInfo(c.expected).canonicalFilePath());
    }
  }
  qputenv("HOME", savedHome);
  // A null value means the variable was not set before, which is not the same as set but empty, so
  // it is removed.
  if (savedConfig.isNull()) qunsetenv("XDG_CONFIG_HOME");
  else qputenv("XDG_CONFIG_HOME", savedConfig);
}

// Callers keep the panel alive only through its completion, so the panel goes as the
// completion ends: inside the dialog's own ending (a Return its completion list handed on,
// say), which must still find the dialog there when it returns.
TEST_F(PanelFixture, APanelThatGoesWithItsCompletionLeavesItsDialogUntilTheDialogIsDone) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("chelsea.png"));
  {
    // The inner block closes the file before the dialog looks at the folder.
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  }
  QStringList chosen;
  // Becomes null by itself when the dialog is destroyed, so the test can watch for that without
  // owning it.
  QPointer<QFileDialog> dialog;
  {
    auto open = OpenPanel::openPanel();
    open->setDirectory(dir.path());
    dialog = open->dialog();
    // The completion holds its own reference to the panel. The local one goes at the end of this
    // block, which leaves the panel's life to the completion.
    open->beginSheetModalForWindow(window.get(), [open, &chosen](ModalResponse code) {
      if (code == ModalResponseOK) chosen = open->paths();
    });
  }
  ASSERT_TRUE(dialog && dialog->isVisible());
  bool dialogThereAfterTheCompletion = false;
  // Slots run in the order they were connected, so this one sees the dialog after those connected
  // to the signal earlier.
  QObject::connect(dialog, &QDialog::finished, [&] { dialogThereAfterTheCompletion = !dialog.isNull(); });
  dialog->selectFile(file);
  // accept() is protected in QFileDialog but public in QDialog. It is virtual, so the call through
  // the base still runs the file dialog's own version.
  static_cast<QDialog*>(dialog.data())->accept();
  EXPECT_TRUE(dialogThereAfterTheCompletion);
  EXPECT_EQ(chosen, QStringList{file});
  // The dialog must go in the end too, but only later, from the event loop, so the test waits up
  // to 5 s.
  EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 5000));
}

TEST(TitlelessWindows, BecomeKeyWithoutATitleBar) {
  Ref<TitlelessWindow> window = TitlelessWindow::create(makeRect(50, 50, 100, 60));
  // The plain borderless window is there for contrast: it refuses to become key, so the titleless
  // one must allow it by itself.
  Ref<Window> plain = Window::create(makeRect(50, 50, 100, 60), WindowStyleBorderless);
  EXPECT_TRUE(window->canBecomeKeyWindow());
  EXPECT_FALSE(plain->canBecomeKeyWindow());
  window->makeKeyAndOrderFront();
  EXPECT_TRUE(window->isKeyWindow());
  window->close();
  plain->close();
}

}  // namespace
}  // namespace vg
