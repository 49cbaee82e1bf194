// The document window's frame: the one saved under "Document" when there is one, else
// 1024 by 768 points near the top left; kept on its screen, and saved as it changes.
#include "Application/Window/ZKAWindowController.h"
#include <algorithm>

#include "Platform/UI/Screens/Screen.h"

namespace vg {

namespace {
const QString DocumentFrameName = QStringLiteral("Document");

Rect constrainedToScreen(Rect frame, const Screen* screen) {
  if (!screen) return frame;
  const Rect visible = screen->visibleFrame();
  frame.size.width = std::min(frame.size.width, visible.size.width);
  frame.size.height = std::min(frame.size.height, visible.size.height);
  frame.origin.x = std::clamp(frame.origin.x, visible.origin.x, visible.origin.x + visible.size.width - frame.size.width);
  frame.origin.y = std::clamp(frame.origin.y, visible.origin.y, visible.origin.y + visible.size.height - frame.size.height);
  return frame;
}
}  // namespace

void ZKAWindowController::restoreWindowSettings() {
  Window* w = isWindowLoaded() ? window() : nullptr;
  if (!w) return;
  if (w->frameAutosaveName() == DocumentFrameName) w->setFrameUsingName(DocumentFrameName);
  else w->setFrame(makeRect(100, 100, 1024, 768));
  // Taking the name applies the frame saved under it; another open window may hold the
  // name, and this one then opens beside it with the saved size.
  if (!w->setFrameAutosaveName(DocumentFrameName)) {
    w->setFrameUsingName(DocumentFrameName);
    const Rect f = w->frame();
    w->setFrame(makeRect(f.origin.x + 24, f.origin.y + 24, f.size.width, f.size.height));
  }
  Ref<Screen> screen = w->screen();
  w->setFrame(constrainedToScreen(w->frame(), screen.get()));
}

}  // namespace vg
