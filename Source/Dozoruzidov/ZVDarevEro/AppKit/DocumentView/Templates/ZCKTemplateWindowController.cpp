/*
 * Builds template chooser windows around a split view controller and presents them either as one
 * shared window or as a sheet on another window. makeWindow() gives a controller a new window and
 * split view; showChooser() calls it again when the window is missing or closed, while runSheet()
 * sets up a separate controller for its own sheet. Both paths call viewWillAppear() on the split
 * view before the window is presented. A sheet hands its result to a callback as a path, empty
 * when nothing was chosen.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Templates/ZCKTemplateWindowController.h"

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Templates/ZCKTemplateBrowserViewAppKitController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Templates/ZCKTemplateSplitViewController.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/UI/Windows/ModalSession.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

VG_DEFINE_CLASS(ZCKTemplateWindowController)

Ref<ZCKTemplateWindowController> ZCKTemplateWindowController::create() {
  auto controller = make<ZCKTemplateWindowController>();
  controller->makeWindow();
  return controller;
}

void ZCKTemplateWindowController::makeWindow() {
  auto split = make<ZCKTemplateSplitViewController>();
  View* content = split->view();
  const Rect frame = makeRect(160, 120, 980, 560);
  Ref<Window> window = Window::create(frame, WindowStyleTitled | WindowStyleClosable | WindowStyleResizable);
  window->setTitle(Bundle::localizedString(QStringLiteral("Choose a Template")));
  content->setFrame(makeRect(0, 0, frame.size.width, frame.size.height));
  setWindow(window.get());
  setContentViewController(split.get());
}

ZCKTemplateWindowController* ZCKTemplateWindowController::sharedWindowController() {
  // Kept for the life of the program and never destroyed: its window must not outlive
  // the application object at exit.
  static Ref<ZCKTemplateWindowController>* shared = new Ref<ZCKTemplateWindowController>(create());
  return shared->get();
}

ZCKTemplateSplitViewController* ZCKTemplateWindowController::splitViewController() const {
  // Null when the content controller is missing or of another type. showChooser() tests for that;
  // runSheet() relies on makeWindow() having just set the split view.
  return dynamic_cast<ZCKTemplateSplitViewController*>(contentViewController());
}

void ZCKTemplateWindowController::showChooser(Object* sender) {
  // Closed by its close button: a new window in its place.
  if (!window() || window()->isClosed()) makeWindow();
  if (ZCKTemplateSplitViewController* split = splitViewController()) split->viewWillAppear();
  showWindow(sender);
}

void ZCKTemplateWindowController::runSheet(Window* parent, std::function<void(const QString& path)> ended) {
  Ref<ZCKTemplateWindowController> chooser = make<ZCKTemplateWindowController>();
  chooser->makeWindow();
  ZCKTemplateSplitViewController* split = chooser->splitViewController();
  split->enableSheetMode();
  split->viewWillAppear();
  // With no parent there is nothing to attach a sheet to, so the caller gets the same empty path
  // as for a cancel, and gets it before runSheet() returns.
  if (!parent) {
    if (ended) ended(QString());
    return;
  }
  // The chooser lives until its sheet ends.
  beginSheet(parent, chooser->window(), [chooser, ended = std::move(ended)](ModalResponse code) {
    ZCKTemplateInfo* chosen = chooser->splitViewController()->selectedTemplate();
    // A path needs both response code 1 and a selected template. A template still selected under
    // another code yields an empty path.
    const QString path = code == ModalResponse(1) && chosen ? chosen->path() : QString();
    if (ended) ended(path);
  });
}

}  // namespace vg
