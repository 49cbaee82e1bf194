// Actions sent by name along the responder chain, and their validation.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Controllers/WindowController.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

// Responders that implement "copy:" and record who got it.
std::vector<QString>& actionLog() {
  static std::vector<QString> log;
  return log;
}

class CopyingView : public View {
  VG_OBJECT(CopyingView, View)
 public:
  bool enabled = true;
  bool acceptsFirstResponder() const override { return true; }
  void performCopy(Object*) { actionLog().push_back(QStringLiteral("view")); }
  bool validateUserInterfaceItem(const QString& action, Object*) override { return action != "copy:" || enabled; }
  template <class B> static void describe(B& b) { b.action("copy:", &CopyingView::performCopy); }
};
VG_DEFINE_CLASS(CopyingView)

class CopyingWindowController : public WindowController {
  VG_OBJECT(CopyingWindowController, WindowController)
 public:
  void performCopy(Object*) { actionLog().push_back(QStringLiteral("controller")); }
  template <class B> static void describe(B& b) { b.action("copy:", &CopyingWindowController::performCopy); }
};
VG_DEFINE_CLASS(CopyingWindowController)

class CopyingDelegate : public Object, public ApplicationDelegate {
  VG_OBJECT(CopyingDelegate, Object)
 public:
  TerminateReply reply = TerminateReply::Cancel;
  int asked = 0;
  void performCopy(Object*) { actionLog().push_back(QStringLiteral("delegate")); }
  TerminateReply applicationShouldTerminate(Application&) override {
    ++asked;
    return reply;
  }
  template <class B> static void describe(B& b) { b.action("copy:", &CopyingDelegate::performCopy); }
};
VG_DEFINE_CLASS(CopyingDelegate)

namespace {

TEST(ActionDispatch, CopyReachesFirstResponderThenWindowControllerThenApplicationDelegate) {
  actionLog().clear();
  Application& app = Application::shared();
  auto delegate = make<CopyingDelegate>();
  app.setDelegate(delegate.get());

  Ref<Window> window = Window::create(makeRect(0, 0, 200, 100), WindowStyleTitled);
  auto controller = make<CopyingWindowController>();
  controller->setWindow(window.get());
  auto plain = View::create(makeRect(0, 0, 200, 100));
  auto copying = make<CopyingView>();
  copying->initWithFrame(makeRect(10, 10, 50, 50));
  window->contentView()->addSubview(plain.get());
  plain->addSubview(copying.get());
  window->makeKeyAndOrderFront();
  ASSERT_EQ(app.keyWindow(), window.get());

  // A plain view as first responder: the chain passes it up through the window to the controller.
  auto focusable = make<CopyingView>();
  window->makeFirstResponder(copying.get());
  EXPECT_TRUE(app.sendAction(QStringLiteral("copy:"), nullptr, nullptr));
  window->makeFirstResponder(window.get());
  EXPECT_TRUE(app.sendAction(QStringLiteral("copy:"), nullptr, nullptr));
  controller->setWindow(nullptr);
  EXPECT_TRUE(app.sendAction(QStringLiteral("copy:"), nullptr, nullptr));
  EXPECT_EQ(actionLog(), (std::vector<QString>{"view", "controller", "delegate"}));

  // Validation: nobody implements "paste:" -> disabled; the view's own answer counts.
  EXPECT_FALSE(app.validateAction(QStringLiteral("paste:"), nullptr, nullptr));
  window->makeFirstResponder(copying.get());
  copying->enabled = false;
  EXPECT_FALSE(app.validateAction(QStringLiteral("copy:"), nullptr, nullptr));
  copying->enabled = true;
  EXPECT_TRUE(app.validateAction(QStringLiteral("copy:"), nullptr, nullptr));
  // An explicit target that does not implement the action: nothing is sent.
  EXPECT_FALSE(app.sendAction(QStringLiteral("copy:"), plain.get(), nullptr));

  // Termination asks the delegate; Cancel keeps the application running.
  app.terminate(nullptr);
  EXPECT_EQ(delegate->asked, 1);
  EXPECT_FALSE(app.isTerminating());
  // Later: the application waits for the answer; a no keeps it running.
  delegate->reply = TerminateReply::Later;
  app.terminate(nullptr);
  app.terminate(nullptr);  // asked once while an answer is pending
  EXPECT_EQ(delegate->asked, 2);
  app.replyToApplicationShouldTerminate(false);
  EXPECT_FALSE(app.isTerminating());
  window->close();
  app.setDelegate(nullptr);
}

TEST(ActionDispatch, AQuitOutsideTheMainLoopLeavesLaterEventLoopsRunning) {
  Application& app = Application::shared();
  app.setDelegate(nullptr);
  app.terminate(nullptr);
  ASSERT_TRUE(app.isTerminating());
  // A modal panel's loop after it still runs until it is ended.
  QEventLoop loop;
  QTimer::singleShot(10, &loop, [&] { loop.exit(7); });
  EXPECT_EQ(loop.exec(), 7) << "the loop returned at once: the thread was left quitting";
  // The main loop has nothing left to run.
  EXPECT_EQ(app.run(), 0);
  app.resetTerminationForTesting();
}

TEST(ActionDispatch, SplicedRespondersAndRingsInTheChain) {
  auto a = make<Responder>();
  auto b = make<Responder>();
  auto c = make<Responder>();
  a->setNextResponder(b.get());
  a->insertNextResponder(c.get());
  EXPECT_EQ(a->nextResponder(), c.get());
  EXPECT_EQ(c->nextResponder(), b.get());
  b->setNextResponder(a.get());  // a ring: the search still ends
  EXPECT_FALSE(a->tryToPerform(QStringLiteral("copy:"), nullptr));
}

}  // namespace
}  // namespace vg
