// The caption thread handles on the canvas: a white round handle for a caption in no
// thread, numbered badges in the thread's colour (of constant screen size) for the
// captions of a thread on the editor's page, the badge under the pointer marked with
// " >", and the thread menu a press pops up: join a thread, reorder, start a new thread,
// leave the thread. Each menu choice is one undo step.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKCaptionEditorThreadAffordance.h"

namespace vg {

class Menu;
class RasterImage;

class ZCKCaptionEditorAppKitThreadAffordance : public ZCKCaptionEditorThreadAffordance {
  VG_OBJECT(ZCKCaptionEditorAppKitThreadAffordance, ZCKCaptionEditorThreadAffordance)

 public:
  ~ZCKCaptionEditorAppKitThreadAffordance() override;
  void initWithOperator(ZCKOperator* op) override;

  // (tracking number, index of the caption in the thread) per badge with a tracking rect.
  const std::vector<std::pair<int64_t, size_t>>& trackingRectIndexPaths() const { return m_trackingRectIndexPaths; }
  Caption* mouseOverCaption() const { return m_mouseOverCaption.get(); }

  QString labelForCaption(Caption* caption) override;
  Size sizeForCaptionThreadHandle(Caption* caption) override;
  void resetCursorRects() override;
  void buildAllTrackingRects();
  void removeAllTrackingRects();
  void mouseEntered(Event& event) override;
  void mouseExited(Event& event) override;
  void drawCaptionThreadIdentifier(Caption* caption) override;
  void drawThreadHandle() override;
  // A hit also pops up the thread menu a tenth of a second later.
  bool hitTest(Point point) override;
  void continueDrag(Point) override {}
  void willBeRemoved() override;

  Ref<Menu> layoutMenu();
  static Ref<RasterImage> captionThreadColorSwatch(CaptionThread* thread);
  Ref<Menu> menu();
  // The menu at a page point of the editor's page; nothing once the editor is gone.
  void popupMenuAtPoint(Point pagePoint);
  // The menu shown last, while it shows.
  Menu* shownMenu() const { return m_shownMenu.get(); }

  void createNewThread(Object* sender);
  void joinThread(Object* sender);
  void removeFromThread(Object* sender);
  void reorderThread(Object* sender);

  template <class B> static void describe(B& b) {
    b.action("createNewThread:", &ZCKCaptionEditorAppKitThreadAffordance::createNewThread);
    b.action("joinThread:", &ZCKCaptionEditorAppKitThreadAffordance::joinThread);
    b.action("removeFromThread:", &ZCKCaptionEditorAppKitThreadAffordance::removeFromThread);
    b.action("reorderThread:", &ZCKCaptionEditorAppKitThreadAffordance::reorderThread);
  }

 private:
  void cancelPendingPopup();
  // Runs the change as one named undo step of the caption's comic.
  template <class F>
  void asUndoStep(const char* actionName, F&& change);
  void leaveThread(Caption* caption);

  std::vector<std::pair<int64_t, size_t>> m_trackingRectIndexPaths;
  Ref<Caption> m_mouseOverCaption;
  Ref<Menu> m_shownMenu;
  uint64_t m_pendingPopup = 0;
};

}  // namespace vg
