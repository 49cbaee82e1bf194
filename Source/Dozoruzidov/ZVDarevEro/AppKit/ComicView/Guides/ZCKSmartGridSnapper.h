// The page grid over the view settings: a square lattice of major lines, each major
// cell divided into minor steps, from the page's origin or through its centre, drawn
// over every page while the settings show it, and dragged points and rectangles
// snapped to its minor lines while the settings snap to it.
#pragma once
#include "Platform/Foundation/Geometry.h"
#include "Platform/Foundation/Object.h"

namespace vg {

class GraphicsContext;
class Page;
class ViewSettings;
class ZVBezierPath;
class ZCKSmartGridSnapper;

class CKSmartGridSnapperDelegate {
 public:
  virtual ~CKSmartGridSnapperDelegate() = default;
  virtual Page* pageForSmartGridSnapper(ZCKSmartGridSnapper* snapper) const = 0;
  // Whether a grid line passes through the page's centre.
  virtual bool smartGridSnapperShouldCenterGridOnPage(ZCKSmartGridSnapper* snapper) const = 0;
};

class ZCKSmartGridSnapper : public Object {
  VG_OBJECT(ZCKSmartGridSnapper, Object)

 public:
  ~ZCKSmartGridSnapper() override;
  static Ref<ZCKSmartGridSnapper> createWithViewSettings(ViewSettings* settings);
  void initWithViewSettings(ViewSettings* settings);
  ViewSettings* settings() const { return m_settings.get(); }
  CKSmartGridSnapperDelegate* delegate() const { return m_delegate; }
  void setDelegate(CKSmartGridSnapperDelegate* delegate) { m_delegate = delegate; }

  // The major spacing over the minor steps.
  double snapInterval() const;
  // Where the lattice starts on the page: its origin, or the line before it that puts
  // a line through the centre.
  Point minorSnapOffsetForPage(const Page* page) const;
  Point majorSnapOffsetForPage(const Page* page) const;
  // The lines of the lattice, each clipped to the page's frame.
  Ref<ZVBezierPath> majorGridPathForPage(const Page* page) const;
  Ref<ZVBezierPath> minorGridPathForPage(const Page* page) const;
  // The grid in the page's coordinates: fine dotted minor lines and dashed major lines,
  // each over white, a quarter and half a screen point wide at every zoom.
  void drawGridOnPage(GraphicsContext& gc, const Page* page) const;

  // Snapping, in the editing page's coordinates: the thing where it was before the move
  // and the proposed delta give the delta that puts it on the nearest minor line within
  // half an interval; unchanged while the settings do not snap to the grid.
  Point guideDragOfPoint(Point point, Point delta) const;
  // The corner that needs the smallest move on each axis wins.
  Point guideDragOfRect(const Rect& rect, Point delta) const;
  // Onto the nearest grid crossing of the line through the point along the vector.
  Point guideDragOfPoint(Point point, Point delta, Point alongVector) const;

 private:
  Point snapOffsetForPage(const Page* page, double spacing) const;
  bool snaps() const;
  Page* snappingPage() const;
  Ref<ZVBezierPath> gridPathForPage(const Page* page, double spacing, Point offset) const;

  Ref<ViewSettings> m_settings;
  CKSmartGridSnapperDelegate* m_delegate = nullptr;
};

}  // namespace vg
