// A grid of style thumbnails from a data source that badges each style: a check in the
// bottom-right corner of the picture for a style in use, a pencil in the top-right
// corner for a style with overrides. The hovered item of a browser with a menu shows a
// pop-up affordance in the check's square instead of the check.
#pragma once
#include <optional>

#include "Platform/UI/Views/View.h"

namespace vg {

class Menu;
class RasterImage;
class ZCKStyleBrowserView;

class ZCKStyleBrowserDataSource {
 public:
  virtual ~ZCKStyleBrowserDataSource() = default;
  virtual size_t numberOfItemsInImageBrowser(ZCKStyleBrowserView& browser) = 0;
  virtual RasterImage* imageBrowserImageForItemAtIndex(ZCKStyleBrowserView& browser, size_t index) = 0;
};

class ZCKStyleBrowserDelegate {
 public:
  virtual ~ZCKStyleBrowserDelegate() = default;
  virtual bool styleBrowserStyleIsInUseAtIndex(ZCKStyleBrowserView&, size_t) { return false; }
  virtual bool styleBrowserStyleIsOverriddenAtIndex(ZCKStyleBrowserView&, size_t) { return false; }
};

class ZCKStyleBrowserView : public View {
  VG_OBJECT(ZCKStyleBrowserView, View)

 public:
  static constexpr double CellSide = 72, CellSpacing = 6, CheckSide = 17, PencilSide = 24;

  ZCKStyleBrowserView();
  ~ZCKStyleBrowserView() override;
  static Ref<ZCKStyleBrowserView> create(const Rect& frame);
  bool isFlipped() const override { return true; }

  Object* dataSource() const { return m_dataSource.lock().get(); }
  void setDataSource(Object* source) { m_dataSource = WeakRef<Object>(source); }
  Object* delegate() const { return m_delegate.lock().get(); }
  void setDelegate(Object* delegate) { m_delegate = WeakRef<Object>(delegate); }
  Menu* browserMenu() const { return m_menu.get(); }
  void setBrowserMenu(Menu* menu);
  std::optional<size_t> hoveredItem() const { return m_hovered; }
  void setHoveredItem(std::optional<size_t> index);

  size_t numberOfItems();
  // The cell of an item: left to right, then down.
  Rect cellRectAtIndex(size_t index) const;
  // The picture inside a cell, in proportion and centred.
  Rect imageRectInCell(const Rect& cell, RasterImage* image) const;
  bool shouldShowPopUpAffordanceForItemAtIndex(size_t index) const;
  // The check's square at the picture's bottom-right corner (the cell without a picture).
  Rect rectForPopUpInRect(const Rect& cell, size_t index);

  void drawRect(const Rect& dirtyRect) override;
  void drawCellAtIndex(size_t index, const Rect& cell);
  void mouseMoved(Event& event) override;

  // The badges, drawn upright in a square of the current context.
  static void drawSelectedCheck(const Rect& square);
  static void drawModifiedPencilBadge(const Rect& square);

 private:
  void _showStyleInUseAtIndex(size_t index, const Rect& imageRect);
  void _showStyleOverriddenAtIndex(size_t index, const Rect& imageRect);
  void drawPopUpAffordance(const Rect& square);
  ZCKStyleBrowserDataSource* source() const;
  ZCKStyleBrowserDelegate* browserDelegate() const;

  WeakRef<Object> m_dataSource;
  WeakRef<Object> m_delegate;
  Ref<Menu> m_menu;
  std::optional<size_t> m_hovered;
};

}  // namespace vg
