// What a print operation asks of the view it prints: its pages and how to draw each.
#pragma once
#include <QString>

#include "Platform/Foundation/Geometry.h"

namespace vg {

class GraphicsContext;

class PrintableView {
 public:
  virtual ~PrintableView() = default;
  // Paginates for the running operation and answers the one-based page range; false
  // when the view cannot be printed (paginationError says why).
  virtual bool knowsPageRange(Range& range) = 0;
  virtual QString paginationError() const { return {}; }
  // The page's rectangle in the view, which is also the printed page's size.
  virtual Rect rectForPage(int pageNumber) = 0;
  virtual void beginPageInRect(const Rect&, Point) {}
  // Draws the operation's current page into a context whose user space is the page's,
  // origin at the top left, y down.
  virtual void drawRect(const Rect& rect, GraphicsContext& gc) = 0;
  virtual void endPage() {}
};

}  // namespace vg
