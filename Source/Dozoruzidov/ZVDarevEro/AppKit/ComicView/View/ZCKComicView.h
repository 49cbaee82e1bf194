// The page canvas: a flipped zoom view whose bounds are page points, drawing every page
// slot that meets the dirty area through the comic view controller. The zoom is kept in
// the comic's view settings, rounded to hundredths and clamped to 0.25 ... 4.
#pragma once
#include "Dozoruzidov/ZVAppKit/Rulers/ZVRulerView.h"
#include "Dozoruzidov/ZVAppKit/Views/ZVZoomView.h"
#include "Platform/UI/Panels/FontPanel.h"
#include "Platform/UI/Pasteboard/DragAndDrop.h"

namespace vg {

class AttributedString;
class Balloon;
class Class;
class Element;
class GraphicsContext;
class Page;
class Panel;
class Pasteboard;
class ZCKComicViewController;
class ZCKScriptFragment;

// Posted on the default notification centre when the canvas takes the keyboard focus;
// the object is the controller's document view controller.
extern const QString ZCKComicViewDidGainFocusNotification;
// New elements dragged from the element well: a decimal code of what to make.
extern const QString ZCKElementWellPBoardType;  // "CKElementWellPboardType"

class ZCKComicView : public ZVZoomView, public ZVRulerClient, public DraggingDestination, public FontPanelValidation {
  VG_OBJECT(ZCKComicView, ZVZoomView)

 public:
  static Ref<ZCKComicView> create(const Rect& frame);
  ZCKComicViewController* controller() const { return m_controller; }
  void setController(ZCKComicViewController* controller) { m_controller = controller; }

  bool isFlipped() const override { return true; }
  bool isOpaque() const override { return true; }
  bool acceptsFirstResponder() const override { return true; }
  // The font panel offers faces and sizes for the selection, nothing else.
  unsigned validModesForFontPanel() const override { return FontPanelFaceModeMask | FontPanelSizeModeMask; }
  // Makes the canvas the rulers' client and the controller the find panel's delegate;
  // accepted, it announces ZCKComicViewDidGainFocusNotification.
  bool becomeFirstResponder() override;
  // Accepted, the chain goes back to what the active tool asks for.
  bool resignFirstResponder() override;
  // The selection tool while it is the active tool, else the clip view; other tools
  // splice themselves in front of it with insertNextResponder.
  Responder* naturalNextResponder() const override;
  void insertNextResponder(Responder* responder);
  // The active tool's cursor rectangles; each rectangle is snapped to whole window
  // pixels and inset by half a pixel, so that neighbours never overlap.
  void resetCursorRects() override;
  void addCursorRect(const Rect& rect, Cursor* cursor);
  // The kinds of dragged data the canvas takes (at creation, and again once it shows
  // in a window, whose drops are routed to it from then on).
  virtual void registerAcceptableDraggedTypes();

  // Drops (+DragAndDrop.cpp): picture files and data, new elements from the element
  // well, script entries and styles make or change elements where they are dropped.
  // While a drag moves, the element a drop would go into is outlined.
  unsigned draggingEntered(DraggingInfo& info) override;
  unsigned draggingUpdated(DraggingInfo& info) override;
  void draggingExited(DraggingInfo* info) override;
  bool performDragOperation(DraggingInfo& info) override;
  void concludeDragOperation(DraggingInfo* info) override;
  // The class of element a drop of the pasteboard would make: Image, an element-well
  // kind, or the script fragment's class; none otherwise.
  static const Class* classInPasteboard(Pasteboard& pasteboard);
  // Handlers; points are in the editing page's coordinates. Each answers whether it
  // did something.
  bool handleImageFileDragFromPasteboard(Pasteboard& pasteboard, Point point, const QString& file, unsigned mask);
  bool handleImageDataDragFromPasteboard(Pasteboard& pasteboard, Point point, unsigned mask);
  bool coreHandleImageDataDrag(const QByteArray& data, bool isVector, Point point, unsigned mask);
  bool handleElementDragFromPasteboard(Pasteboard& pasteboard, Point point, unsigned mask);
  bool handleScriptFragment(ZCKScriptFragment& fragment, Point point);
  void handlePanelFragmentDrag(ZCKScriptFragment& fragment, Point point);
  void handleTextFragmentDrag(ZCKScriptFragment& fragment, Point point);
  void handleBalloonFragmentDrag(ZCKScriptFragment& fragment, Point point);
  void handleLetteringFragmentDrag(ZCKScriptFragment& fragment, Point point);
  // A stamp of the named picture; a shape of a type (its point or side count unless -1),
  // or a line of kind 0 (one arrowhead) or 1 (two).
  // What a drop of the element well's code makes at the page point (also a click on a
  // well button, at the insertion point).
  void addElementWithWellCodeAtPoint(int code, Point point);
  bool handleStampFragment(const QString& name, Point point);
  bool handleShapeFragment(int type, int count, bool isLine, Point point);
  // A copied style restyles the element under the point when their kinds match.
  bool handleStyleDragFromPasteboard(Pasteboard& pasteboard, Point point);
  // Hooks: a picture dropped on a panel replaces the one it shows (and is not cancelled);
  // a new picture is selected.
  virtual bool shouldReplaceExistingImageInPanel(Panel* panel, unsigned mask, bool* cancel, bool imageAlreadyClipped);
  virtual bool shouldSelectElement(Element*) { return true; }
  bool acceptsFirstMouse(Event*) const override { return true; }
  void drawRect(const Rect& dirtyRect) override;
  // The manual guides of one page (page coordinates) when alignment guides are shown.
  void drawAlignmentGuidesInRect(GraphicsContext& gc, const Rect& rect, Page* page);
  // Keeps the frame at the bounds times the scale.
  void setBounds(const Rect& bounds) override;

  // Zoom.
  float zoom() const { return userScale(); }
  float zoomLevel() const { return userScale(); }
  // The zoom of Actual Size: a page inch as an inch of the window's screen.
  float actualSizeZoom() const;
  // The zoom as the user reads it (the Zoom item, its menu and its steps): 1 at actual size.
  float userZoom() const { return zoom() / actualSizeZoom(); }
  void setUserZoom(float zoom) { setZoom(zoom * actualSizeZoom()); }
  // Rounds to hundredths (halves away from zero) and clamps; answers the zoom set.
  static float roundedZoom(float zoom);
  void setZoom(float zoom);
  // The same, keeping the canvas point under `anchor` (canvas coordinates) in place.
  void setZoomKeepingPoint(float zoom, Point anchor);
  // One step in or out; at the limits a beep and nothing else.
  void zoomIn(Object* sender);
  void zoomOut(Object* sender);
  void zoomToFit(Object* sender);
  void zoomToFitWidth(Object* sender);
  void zoomToActual(Object* sender);
  // The sender's tag in percent (a menu item tagged 150 zooms to 1.5).
  void zoomToScale(Object* sender);
  // A touchpad pinch: while it changes, the zoom grows by the event's magnification.
  void magnifyWithEvent(Event& event) override;
  // Backspace and Delete delete the selection through the responder chain's "delete:".
  void keyDown(Event& event) override;
  void deleteBackward(Object* sender);
  void deleteForward(Object* sender);
  // Option or Control with the wheel zooms by a step of 1.1 around the pointer.
  void scrollWheel(Event& event) override;
  void scrollToBeginningOfDocument(Object* sender);
  void scrollToEndOfDocument(Object* sender);

  // Layout answers for the rulers.
  int pageColumns() const override;
  int pageRows() const override;
  Size pageSizeInPoints() const override;
  Point pageOrigin() const override { return {0, 0}; }
  double pageHorizontalGutterInPoints() const override;
  double pageVerticalGutterInPoints() const override;
  // Guidelines dragged out of the rulers: the controller decides and runs the drag.
  bool rulerViewShouldAllowGuidelineCreation(ZVRulerView* ruler) override;
  void rulerViewDidBeginDragOfGuideline(ZVRulerView* ruler) override;

  template <class B> static void describe(B& b) {
    b.action("zoomIn:", &ZCKComicView::zoomIn);
    b.action("zoomOut:", &ZCKComicView::zoomOut);
    b.action("zoomToFit:", &ZCKComicView::zoomToFit);
    b.action("zoomToFitWidth:", &ZCKComicView::zoomToFitWidth);
    b.action("zoomToActual:", &ZCKComicView::zoomToActual);
    b.action("zoomToScale:", &ZCKComicView::zoomToScale);
    b.action("deleteBackward:", &ZCKComicView::deleteBackward);
    b.action("deleteForward:", &ZCKComicView::deleteForward);
    b.action("scrollToBeginningOfDocument:", &ZCKComicView::scrollToBeginningOfDocument);
    b.action("scrollToEndOfDocument:", &ZCKComicView::scrollToEndOfDocument);
  }

 private:
  ZCKComicViewController* m_controller = nullptr;
};

}  // namespace vg
