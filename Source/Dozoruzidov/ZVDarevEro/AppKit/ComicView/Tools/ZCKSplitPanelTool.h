// The split panel tool: the user drags a straight line across the editing page; on
// release every panel the line crosses completely is cut in two along it, the parts
// pulled apart by twice the panel gutter. The line locks to the horizontal, the
// vertical and the diagonals within 3 degrees. The model changes only on release,
// through the comic's and the panels' own operations (one undo step).
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKTool.h"

namespace vg {

class Event;
class Panel;
class ZVBezierPath;
class ZCKComicViewController;

// The cut of one panel along the line from `start` to `end` (page coordinates): the
// outline on the far side of the line moved by `gutter` to one side (A) and to the
// other (B), each closed along its cut line, in the panel's own coordinates; none of
// either when the line does not cross the panel completely.
struct ZCKPanelSplit {
  Ref<ZVBezierPath> pieceA;
  Ref<ZVBezierPath> pieceB;
};
ZCKPanelSplit ZCKSplitPanelOutline(const Panel& panel, Point start, Point end, double gutter);

class ZCKSplitPanelTool : public ZCKCoreGraphicsTool, public ZCKToolAppKitInterface {
  VG_OBJECT(ZCKSplitPanelTool, ZCKCoreGraphicsTool)

 public:
  ZCKSplitPanelTool() = default;
  static Ref<ZCKSplitPanelTool> create(ZCKComicViewController* controller);

  enum DrawingState : unsigned { Idle = 0, Pressed = 1, Dragging = 2 };
  unsigned drawingState() const { return m_drawingState; }
  bool isDrawing() const override { return m_drawingState == Dragging; }
  bool smartGuideEnabled() const { return false; }
  // The rectangle the line spans while it is dragged; null otherwise.
  Rect currentFrame() const;
  Point startPoint() const { return m_firstPoint; }
  Point endPoint() const { return secondPoint(); }
  void findStart(Point* start, Point* end) const;
  // Half the gap between the two parts of a cut panel, in points.
  double panelGutter() const { return m_panelGutter; }
  void setPanelGutter(double gutter) { m_panelGutter = gutter < 0 ? 0 : gutter; }

  // Tool operations; points are canvas points.
  bool hit(Point point) override;
  bool drag(Point point) override;
  bool endDrag(Point point);
  bool cancelDrag(Point point);
  // The page point locked to a multiple of 45 degrees from the first point within 3.
  Point snapSecondPoint(Point point) const;
  Rect hitRectForPoint(Point point) const;
  Rect extent() const override;
  void splitPanels();
  // The dashed black and white line, one screen pixel wide at any zoom.
  void drawRect(const Rect& rect) override;

  // On the canvas: a press starts the line and the drag runs until the button comes up
  // (a window closed meanwhile cuts nothing); Escape, or a press outside any page, ends
  // the tool. The crosshair shows over the canvas.
  void initWithComicViewController(ZCKComicViewController* controller);
  void mouseDown(Event& event) override;
  void keyDown(Event& event) override;
  void cancelOperation(Object* sender);
  void resetCursorRects() override;
  void willBeSelected() override;
  void willBeDeselected() override;

  template <class B> static void describe(B& b) { b.action("cancelOperation:", &ZCKSplitPanelTool::cancelOperation); }

 private:
  Page* editingPage() const;
  void finish();

  Point m_firstPoint = ZVPointInvalid;
  unsigned m_drawingState = Idle;
  double m_panelGutter = 5;
  ZCKComicViewController* m_comicViewController = nullptr;
};

}  // namespace vg
