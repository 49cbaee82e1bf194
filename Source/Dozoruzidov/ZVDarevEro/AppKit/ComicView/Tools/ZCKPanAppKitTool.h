// Scrolls the canvas with the hand: while the button is down the document follows the
// pointer.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKTool.h"

namespace vg {

class Event;
class ZCKComicViewController;

class ZCKPanAppKitTool : public ZCKTool, public ZCKToolAppKitInterface {
  VG_OBJECT(ZCKPanAppKitTool, ZCKTool)

 public:
  static Ref<ZCKPanAppKitTool> create(ZCKComicViewController* controller);
  void initWithComicViewController(ZCKComicViewController* controller);
  ZCKComicViewController* comicViewController() const { return m_comicViewController; }

  void mouseDown(Event& event) override;
  // The open hand over the canvas while the tool is active.
  void resetCursorRects() override;
  void willBeSelected() override;
  void willBeDeselected() override;

 private:
  ZCKComicViewController* m_comicViewController = nullptr;
};

}  // namespace vg
