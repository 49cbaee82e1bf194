// Clip views: the visible part of a document view, scrolled by moving the bounds origin.
#pragma once
#include "Platform/UI/Views/View.h"

namespace vg {

// A clip view: shows part of its document view; its bounds origin is the scroll position.
class ClipView : public View {
  VG_OBJECT(ClipView, View)

 public:
  ClipView() = default;
  static Ref<ClipView> create(const Rect& frame);
  View* documentView() const { return m_documentView.lock().get(); }
  void setDocumentView(View* view);
  bool isFlipped() const override;
  // The visible part of the document view, in its coordinates.
  Rect documentVisibleRect() const;
  // Moves the bounds origin, kept inside the document's frame where it is larger and
  // on whole pixels there, so that what stays in view is copied, not redrawn.
  void scrollToPoint(Point point);
  // Tells the superview (reflectScrolledClipView) when the scroll position or size changes.
  void setBounds(const Rect& bounds) override;
  // The document view moved, was resized or zoomed: the scroll view follows.
  void subviewGeometryDidChange(View& subview) override;
  Point constrainScrollPoint(Point point) const;
  bool autoscroll(Event& event) override;

 private:
  WeakRef<View> m_documentView;
};

}  // namespace vg
