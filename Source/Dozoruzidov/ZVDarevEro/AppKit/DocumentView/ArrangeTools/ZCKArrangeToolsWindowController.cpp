/*
 * Builds one shared floating palette for changing the stacking order. Its two momentary controls
 * have no target, so their actions go to the first responder, and the segment tag tells the
 * receiver which way to move. The window is built once, on first request, and reused afterwards.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/ArrangeTools/ZCKArrangeToolsWindowController.h"

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/ArrangeTools/ZCKFloatingPaletteBackgroundView.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/UI/Windows/Panel.h"

namespace vg {

VG_DEFINE_CLASS(ZCKArrangeToolsWindowController)

ZCKArrangeToolsWindowController* ZCKArrangeToolsWindowController::sharedWindowController() {
  // Kept for the whole run and never destroyed: its window must not outlive the
  // application object in a destructor that runs at exit.
  static Ref<ZCKArrangeToolsWindowController>* shared = nullptr;
  if (!shared) {
    shared = new Ref<ZCKArrangeToolsWindowController>(make<ZCKArrangeToolsWindowController>());
    (*shared)->build();
  }
  return shared->get();
}

void ZCKArrangeToolsWindowController::build() {
  const Rect frame{{0, 0}, {220, 84}};
  Ref<PanelWindow> panel = PanelWindow::create(Rect{{120, 120}, frame.size}, WindowStyleTitled | WindowStyleClosable | WindowStyleUtility);
  panel->setFloatingPanel(true);
  panel->setHidesOnDeactivate(false);
  // Clicking a segment need not take key status from the document window, whose first responder is
  // to receive the action.
  panel->setBecomesKeyOnlyIfNeeded(true);
  panel->setTitle(Bundle::localizedString(QStringLiteral("Arrange")));
  Ref<ZCKFloatingPaletteBackgroundView> background = ZCKFloatingPaletteBackgroundView::create(frame);
  auto segments = [&](double y, const char* first, const char* second, const char* action) {
    Ref<SegmentedControl> control = SegmentedControl::create(
        Rect{{10, y}, {200, 28}},
        {Bundle::localizedString(QString::fromUtf8(first)), Bundle::localizedString(QString::fromUtf8(second))},
        SegmentSwitchTracking::Momentary);
    // Tag 0 is the backward direction and tag 1 the forward one in both controls, so the order of
    // the two titles matters.
    control->setTag(0, 0);
    control->setTag(1, 1);
    control->setAction(QString::fromLatin1(action));  // no target: the first responder
    background->addSubview(control.get());
    return control;
  };
  // The rows cover y 46 to 74 and 10 to 38, which leaves 8 points between them and 10 at the top
  // and bottom of the 84 point view.
  m_backFront = segments(46, "Send to Back", "Bring to Front", "backFront:");
  m_backwardForward = segments(10, "Send Backward", "Bring Forward", "backwardForward:");
  panel->setContentView(background.get());
  setWindow(panel.get());
}

}  // namespace vg
