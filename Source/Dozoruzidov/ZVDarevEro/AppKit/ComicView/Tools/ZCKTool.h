// Tools take the presses, drags and keys that reach the page canvas; the canvas has one
// active tool at a time, owned by the comic view controller. A tool is an operator and
// its own platform interface. Points that tools take are in canvas (view) coordinates;
// the delegate converts between them and page coordinates.
#pragma once
#include <vector>

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKOperator.h"

namespace vg {

class Element;
class ZCKTool;

// What the comic view controller answers its tools.
class ZCKToolDelegate : public ZCKOperatorDelegate {
 public:
  virtual Point convertPointToPage(Point viewPoint, const Page* page) const = 0;
  virtual Point convertPointFromPage(Point pagePoint, const Page* page) const = 0;
  virtual Rect pageRectForTool(ZCKTool* tool) const = 0;
  virtual Page* toolPageUnderPoint(ZCKTool* tool, Point viewPoint) const = 0;
  virtual Page* editingPageForTool(ZCKTool* tool) const = 0;
  virtual float drawingScaleForTool(ZCKTool* tool) const = 0;
  virtual std::vector<Element*> selectedElementsForTool(ZCKTool* tool) const = 0;
  // Adds the element to the editing page and makes it the whole selection.
  virtual void toolDidCreateElement(ZCKTool* tool, Element* element) = 0;
  virtual void toolNeedsRedisplayInRect(ZCKTool* tool, const Rect& viewRect) = 0;
  virtual ZCKSmartGridSnapper* smartGridSnapperForTool(ZCKTool* tool) = 0;
  virtual ZCKSmartGuideLiner* smartGuideLinerForTool(ZCKTool* tool) = 0;
};

// The platform half of a tool: it is made for a comic view controller (the factories'
// create) and installs its cursor rectangles while the canvas resets them.
class ZCKToolAppKitInterface {
 public:
  virtual ~ZCKToolAppKitInterface() = default;
  virtual void resetCursorRects() = 0;
};

class ZCKTool : public ZCKOperator, public ZCKOperatorInterface {
  VG_OBJECT(ZCKTool, ZCKOperator)

 public:
  ZCKTool();
  ZCKToolDelegate* toolDelegate() const { return dynamic_cast<ZCKToolDelegate*>(delegate()); }
  void setDelegate(ZCKOperatorDelegate* delegate) override { ZCKOperator::setDelegate(delegate); }

  // Lifecycle: the controller's switchTool sends these (see ZCKNSBaseComicViewController).
  virtual void willBeSelected() { setNeedsDisplay(); }
  virtual void willBeDeselected() { setNeedsDisplay(); }
  virtual void willBeDeactivated() { willBeDeselected(); }
  // Redisplays the extent through the delegate; nothing when the extent is empty.
  void setNeedsDisplay() override;
  virtual void zoomLevelChanged() { setNeedsDisplay(); }
  // The object whose selection the text inspectors follow.
  virtual Object* controller() const { return nullptr; }

  // Input, in view coordinates; NO means not handled.
  bool hit(Point) override { return false; }
  bool doubleHit(Point) override { return false; }
  bool drag(Point) override { return false; }
  bool align(int64_t) override { return false; }
  virtual bool deleteSelection() { return false; }
  virtual void autoscrollByDelta(Point) {}

  // State the controller consults while redisplaying changed elements.
  bool isRespondingToUserInput() const override { return false; }
  virtual bool isEditingText() const { return false; }
  virtual bool endEditingText() { return true; }
  virtual bool isMoving() const { return false; }
  virtual bool isResizing() const { return false; }
  virtual bool isResizingWhileKeepingAspectRatio() const { return false; }
  virtual bool isReshaping() const { return false; }
  virtual bool isDrawing() const { return false; }
  bool isBusy() const { return isMoving() || isResizing() || isReshaping() || isDrawing(); }
  Rect extent() const override { return ZCKOperator::extent(); }
  virtual Rect adjustRedisplayExtentForElement(const Rect& rect, Element*) const { return rect; }

  // The tool's own platform interface: conversions between the canvas and a page go
  // through the delegate (identity without one); the rest are quiet defaults.
  Rect adjustExtentIfNeeded(const Rect& rect) const override { return rect; }
  void endEditing() override {}
  void reset() override {}
  void needsDisplayInRect(const Rect&) override {}
  void display() override {}
  void saveGraphicsState() override {}
  void restoreGraphicsState() override {}
  Rect editingBounds() const override { return RectNull; }
  Rect convertRectToPage(const Rect& rect, const Page* page) const override;
  Point convertPointToPage(Point point, const Page* page) const override;
  Rect convertRectFromPage(const Rect& rect, const Page* page) const override;
  Point convertPointFromPage(Point point, const Page* page) const override;
  Page* pageAtPoint(Point point) const override;
  Point bestLocationForDecorationType(int64_t) const override { return ZVPointInvalid; }
  Rect displayRectForDecorationText(const QString&, Point) const override { return RectNull; }
  void displayDecorationText(const QString&, Point) override {}
  bool rulersVisible() const override { return false; }
  void beginEchoingRectToRulers(const Rect&) override {}
  void continueEchoingRectToRulers(const Rect&) override {}
  void stopEchoingRectToRulers() override {}
  float handlePadding() const override { return 0; }
  bool isTextEditing() const override { return false; }
  // Tools carry no menu extension.
  static Object* extensionForOperator(ZCKOperator*) { return nullptr; }
};

// Tools that draw into the current graphics context.
class ZCKCoreGraphicsTool : public ZCKTool {
  VG_OBJECT(ZCKCoreGraphicsTool, ZCKTool)

 public:
  void saveGraphicsState() override;
  void restoreGraphicsState() override;
};

}  // namespace vg
