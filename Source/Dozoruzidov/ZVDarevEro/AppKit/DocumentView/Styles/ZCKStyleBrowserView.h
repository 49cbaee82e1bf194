// An image browser of style thumbnails whose delegate badges each style: a check in the
// bottom-right corner of the picture for a style in use, a pencil in the top-right
// corner for a style with overrides. The hovered item of a browser with a menu shows the
// pop-up affordance in the check's square instead of the check. Items, menu and hover
// are the image browser's.
#pragma once
#include "Dozoruzidov/ZVAppKit/ImageBrowser/ZVImageBrowser.h"

namespace vg {

class ZCKStyleBrowserView;

class ZCKStyleBrowserDelegate : public ZVImageBrowserDelegate {
 public:
  virtual bool styleBrowserStyleIsInUseAtIndex(ZCKStyleBrowserView&, size_t) { return false; }
  virtual bool styleBrowserStyleIsOverriddenAtIndex(ZCKStyleBrowserView&, size_t) { return false; }
};

class ZCKStyleBrowserView : public ZVImageBrowser {
  VG_OBJECT(ZCKStyleBrowserView, ZVImageBrowser)

 public:
  static constexpr double CellSide = 72, CheckSide = 17, PencilSide = 24;

  // Cells of CellSide points showing pictures alone.
  ZCKStyleBrowserView();
  static Ref<ZCKStyleBrowserView> create(const Rect& frame);
  template <class B>
  static void describe(B&) {}

  // The image browser's cell, then the badges over its picture.
  void drawCellAtIndex(size_t index, size_t row, size_t column, const Rect& cell) override;
  bool shouldShowPopUpAffordanceForItemAtIndex(size_t index) override;
  // The check's square at the picture's bottom-right corner (the cell without pictures).
  Rect rectForPopUpInRect(const Rect& cell, size_t index) override;

  // The badges, drawn upright in a square of the current context.
  static void drawSelectedCheck(const Rect& square);
  static void drawModifiedPencilBadge(const Rect& square);

 private:
  void _showStyleInUseAtIndex(size_t index, const Rect& imageRect);
  void _showStyleOverriddenAtIndex(size_t index, const Rect& imageRect);
  ZCKStyleBrowserDelegate* styleDelegate() const;
  // The picture's place in the cell; none without a picture.
  std::optional<Rect> pictureRect(size_t index, const Rect& cell);
};

}  // namespace vg
