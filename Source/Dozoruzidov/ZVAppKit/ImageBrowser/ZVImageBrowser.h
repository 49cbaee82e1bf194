// A scrolling grid of image cells filled by a data source: one selection, target and
// action on click and double click, label tool tips, an item menu behind a small pop-up
// arrow, items dragged out through the delegate and an insertion marker while something
// is dragged over it. Only cells that meet the visible area are drawn and asked for
// their image and label. Drawing and geometry are small overridable operations, so
// that subclasses change only what they need.
#pragma once
#include <vector>

#include "Platform/Graphics/GraphicsTypes.h"
#include "Platform/Text/AttributedString.h"
#include "Platform/UI/Containers/ScrollView.h"
#include "Platform/UI/Pasteboard/DragAndDrop.h"

namespace vg {

class Color;
class Font;
class Menu;
class Pasteboard;
class RasterImage;
class ZVImageBrowser;

// The cell image positions of the platform: 0 no image, 1 image only, 2 left of the
// label, 3 right of the label, 4 below, 5 above, 6 overlapping. The browser lays out 1,
// 3 and 5.
enum ZVImagePosition : unsigned {
  ZVNoImage = 0,
  ZVImageOnly = 1,
  ZVImageLeft = 2,
  ZVImageRight = 3,
  ZVImageBelow = 4,
  ZVImageAbove = 5,
  ZVImageOverlaps = 6
};

class ZVImageBrowserDataSource {
 public:
  virtual ~ZVImageBrowserDataSource() = default;
  virtual size_t numberOfItemsInImageBrowser(ZVImageBrowser& imageBrowser) = 0;
  virtual Ref<RasterImage> imageBrowserImageForItemAtIndex(ZVImageBrowser& imageBrowser, size_t index) = 0;
  virtual QString imageBrowserLabelForItemAtIndex(ZVImageBrowser& imageBrowser, size_t index) = 0;
};

// Every operation is optional: the defaults are what an absent one means.
class ZVImageBrowserDelegate {
 public:
  virtual ~ZVImageBrowserDelegate() = default;
  // After a selection of a real item (never after a deselection).
  virtual void imageBrowserDidSelectItemAtIndex(ZVImageBrowser&, size_t) {}
  // Whether the item offers the browser's menu.
  virtual bool imageBrowserShowMenuForItemAtIndex(ZVImageBrowser&, size_t) { return true; }
  virtual bool imageBrowserItemAtIndexIsDraggable(ZVImageBrowser&, size_t) { return false; }
  // Writes the dragged items; NO: no drag.
  virtual bool imageBrowserWriteItemsToPasteboard(ZVImageBrowser&, const std::vector<size_t>&, Pasteboard&) {
    return false;
  }
  // A drop proposed before (row, column); the operation is always 0. 0 refuses.
  virtual unsigned imageBrowserValidateDrop(ZVImageBrowser&, DraggingInfo&, size_t /*row*/, size_t /*column*/,
                                            unsigned /*operation*/) {
    return DragOperationNone;
  }
  virtual bool imageBrowserAcceptDrop(ZVImageBrowser&, DraggingInfo&, size_t /*row*/, size_t /*column*/,
                                      unsigned /*operation*/) {
    return false;
  }
  // Sent by the image selector when the mouse goes up after a single press.
  virtual void didEndSelectionForImageBrowser(ZVImageBrowser&) {}
  // The source's view of the drag's end.
  virtual void imageBrowserDraggingEnded(ZVImageBrowser&, unsigned /*operation*/) {}
};

class ZVImageBrowser : public View, public ScrollingDocument, public DraggingDestination {
  VG_OBJECT(ZVImageBrowser, View)

 public:
  static constexpr size_t NotFound = size_t(Range::NotFound);

  ZVImageBrowser();
  ~ZVImageBrowser() override;
  static Ref<ZVImageBrowser> create(const Rect& frame);

  Object* dataSource() const { return m_dataSource.lock().get(); }
  void setDataSource(Object* source) { m_dataSource = WeakRef<Object>(source); }
  Object* delegate() const { return m_delegate.lock().get(); }
  void setDelegate(Object* delegate) { m_delegate = WeakRef<Object>(delegate); }
  // The target is kept alive by the browser.
  Object* target() const { return m_target.get(); }
  void setTarget(Object* target) { m_target = Ref<Object>(target); }
  const QString& action() const { return m_action; }
  void setAction(const QString& action) { m_action = action; }
  const QString& doubleAction() const { return m_doubleAction; }
  void setDoubleAction(const QString& action) { m_doubleAction = action; }
  Menu* menu() const { return m_menu.get(); }
  void setMenu(Menu* menu);

  // Layout.
  bool autosizeCells() const { return m_autosizeCells; }
  void setAutosizeCells(bool autosize) { m_autosizeCells = autosize; }
  Size cellSize() const { return m_cellSize; }
  void setCellSize(Size size) { m_cellSize = size; }
  int numberOfColumns() const { return m_numberOfColumns; }
  void setNumberOfColumns(int columns);
  float cellAspectRatio() const { return m_cellAspectRatio; }
  void setCellAspectRatio(float ratio) { m_cellAspectRatio = ratio; }
  float labelWidth() const { return m_labelWidth; }
  void setLabelWidth(float width) { m_labelWidth = width; }
  unsigned imagePosition() const { return m_imagePosition; }
  void setImagePosition(unsigned position);
  float columnWidth() const { return m_columnWidth; }
  float rowHeight() const { return m_rowHeight; }

  // Looks.
  Color* backgroundColor() const { return m_backgroundColor.get(); }
  void setBackgroundColor(Color* color);
  Color* selectionColor() const { return m_selectionColor.get(); }
  void setSelectionColor(Color* color);
  Font* labelFont() const { return m_labelFont.get(); }
  void setLabelFont(Font* font);
  Color* labelColor() const { return m_labelColor.get(); }
  void setLabelColor(Color* color);
  bool shouldFlipImages() const { return m_shouldFlipImages; }
  void setShouldFlipImages(bool flip) { m_shouldFlipImages = flip; }
  bool shouldDrawShadow() const { return m_shouldDrawShadow; }
  void setShouldDrawShadow(bool draw);
  bool shouldDrawFrame() const { return m_shouldDrawFrame; }
  void setShouldDrawFrame(bool draw) { m_shouldDrawFrame = draw; }
  bool shouldDrawSelectionBackground() const { return m_shouldDrawSelectionBackground; }
  void setShouldDrawSelectionBackground(bool draw) { m_shouldDrawSelectionBackground = draw; }
  bool shouldShowTooltips() const { return m_shouldShowTooltips; }
  void setShouldShowTooltips(bool show);
  bool showsSelection() const { return m_shouldShowSelection; }
  void setShowsSelection(bool show) { m_shouldShowSelection = show; }
  bool shouldSelectBeforeShowingPopUp() const { return m_shouldSelectBeforeShowingPopUp; }
  void setShouldSelectBeforeShowingPopUp(bool select) { m_shouldSelectBeforeShowingPopUp = select; }
  float dragImageAlpha() const { return m_dragImageAlpha; }
  void setDragImageAlpha(float alpha) { m_dragImageAlpha = alpha; }

  // Items and selection.
  size_t numberOfItems();
  void reloadData();
  void selectItemAtIndex(size_t index);
  size_t selectedItem() const { return m_selectionIndexes.empty() ? NotFound : m_selectionIndexes.front(); }
  void deselectAll(Object* sender);
  void resetToTop(Object* sender);
  bool isItemAtIndexVisible(size_t index) const;
  bool hasMenuForItemAtIndex(size_t index);
  size_t clickedItem() const { return m_clickedItem; }
  void setClickedItem(size_t index) { m_clickedItem = index; }
  size_t hoveredItem() const { return m_hoveredItem; }
  size_t hoveredPopUpItem() const { return m_hoveredPopUpItem; }
  // The insertion marker's place while something is dragged over (NotFound: none).
  size_t insertionRowIndex() const { return m_insertionRowIndex; }
  size_t insertionColumnIndex() const { return m_insertionColumnIndex; }

  // Lays the grid out for the width of the enclosing clip view (or the own width).
  void recalcBounds();
  Rect cellRectForRow(size_t row, size_t column) const;
  Rect rectForItemAtIndex(size_t index) const;
  size_t indexAtPoint(Point point);
  // Where a drop at the point goes: between rows of a list, between columns of a grid.
  void getRowIndex(size_t* row, size_t* column, Point point) const;

  // Overridable drawing and geometry.
  virtual void drawCellAtIndex(size_t index, size_t row, size_t column, const Rect& cell);
  virtual Rect rectForImage(RasterImage* image, const Rect& cell, size_t index);
  virtual Rect rectForLabel(const QString& label, const Rect& cell, const Rect& imageRect, size_t index);
  virtual Rect rectForPopUpInRect(const Rect& cell, size_t index);
  virtual bool shouldShowPopUpAffordanceForItemAtIndex(size_t index);
  virtual void drawPopUpAffordanceForItemAtIndex(size_t index, const Rect& cell);
  virtual const Attributes& cellLabelAttributes();
  virtual const Attributes& selectedCellLabelAttributes();
  virtual const Attributes& attributesForLabel(const QString& label, const Rect& cell, const Rect& imageRect,
                                               size_t index);
  virtual QString stringForLabel(const QString& label, const Rect& labelRect, size_t index);
  virtual void drawSelectionBackgroundInRect(const Rect& rect);
  virtual void drawSelectionForegroundInRect(const Rect& rect);
  virtual bool handleMouseDown(Event& event);

  // View.
  bool isFlipped() const override { return true; }
  bool isOpaque() const override;
  bool acceptsFirstMouse(Event*) const override { return true; }
  bool acceptsFirstResponder() const override { return true; }
  void drawRect(const Rect& dirtyRect) override;
  void viewDidMoveToSuperview() override;
  void viewDidMoveToWindow() override;
  void documentVisibleRectDidChange() override;
  void resetCursorRects() override;
  using View::setNeedsDisplay;
  // Redraws the whole view.
  void setNeedsDisplay();
  // Hover areas of the visible items' images and pop-up arrows, and their tool tips.
  void updateTrackingAreas();

  // Events.
  void mouseDown(Event& event) override;
  void mouseUp(Event& event) override;
  void rightMouseDown(Event& event) override;
  void rightMouseUp(Event& event) override { mouseUp(event); }
  void mouseDragged(Event& event) override;
  void mouseEntered(Event& event) override;
  void mouseExited(Event& event) override;
  void keyDown(Event& event) override;
  // None for a left press with Control: the browser shows the menu itself.
  Menu* menuForEvent(Event& event);
  // The tool tip of the item at the point (bounds coordinates).
  QString toolTipAtPoint(Point point);

  // Drops.
  unsigned draggingEntered(DraggingInfo& info) override;
  unsigned draggingUpdated(DraggingInfo& info) override;
  void draggingExited(DraggingInfo* info) override;
  bool prepareForDragOperation(DraggingInfo&) override { return true; }
  bool performDragOperation(DraggingInfo& info) override;
  void concludeDragOperation(DraggingInfo* info) override;

  static void describe(ClassBuilder<ZVImageBrowser>& b);

 protected:
  ZVImageBrowserDataSource* browserDataSource() const;
  ZVImageBrowserDelegate* browserDelegate() const;
  bool isSelected(size_t index) const;
  void showSelectedItem();
  double labelHeight() const;
  Size sizeOfLabel(const QString& label, size_t index);
  void rebuildToolTips();
  void attributesChanged();
  Attributes baseLabelAttributes() const;
  void sendActionNamed(const QString& action);
  bool m_shouldSendAction = false;

 private:
  void commonInit();
  void setInsertion(size_t row, size_t column);
  unsigned validateDropAt(DraggingInfo& info);
  // The items whose cells meet the rect.
  std::pair<size_t, size_t> itemRangeInRect(const Rect& rect);
  void clearTrackingAreas();

  WeakRef<Object> m_dataSource, m_delegate;
  Ref<Object> m_target;
  QString m_action, m_doubleAction;
  Ref<Menu> m_menu;
  size_t m_clickedItem = NotFound;
  size_t m_hoveredItem = NotFound;
  size_t m_hoveredPopUpItem = NotFound;
  size_t m_insertionColumnIndex = NotFound;
  size_t m_insertionRowIndex = NotFound;
  std::vector<size_t> m_selectionIndexes;  // zero or one index
  bool m_autosizeCells = true;
  Size m_cellSize{0, 0};
  int m_numberOfColumns = 1;
  float m_columnWidth = 0, m_rowHeight = 0;
  bool m_shouldFlipImages = false;
  bool m_shouldDrawShadow = true;
  bool m_shouldDrawFrame = false;
  bool m_shouldDrawSelectionBackground = false;
  bool m_shouldShowTooltips = false;
  bool m_shouldShowSelection = true;
  bool m_shouldSelectBeforeShowingPopUp = true;
  Ref<Color> m_backgroundColor;
  Ref<Color> m_selectionColor;
  float m_dragImageAlpha = 1;
  float m_cellAspectRatio = 0;
  float m_labelWidth = 0;
  unsigned m_imagePosition = ZVNoImage;
  Ref<Font> m_labelFont;
  Ref<Color> m_labelColor;
  std::optional<Attributes> m_cellLabelAttributes, m_selectedCellLabelAttributes;
  // Hover and tool-tip areas of the items that were visible when they were made.
  std::vector<int64_t> m_trackingTags;
  std::pair<size_t, size_t> m_trackedRange{0, 0};
  size_t m_toolTipItem = NotFound;
  Point m_pressPoint;
  bool m_dragStarted = false;
};

}  // namespace vg
