/*
 * Places arranged views in a row or column, moving them but keeping their sizes. Changing the
 * spacing, the inset or the list runs layout() at once, which walks the shown views with a running
 * offset.
 */
#include "Platform/UI/Containers/StackView.h"

namespace vg {

VG_DEFINE_CLASS(StackView)

Ref<StackView> StackView::create(const Rect& frame, Orientation orientation) {
  auto view = make<StackView>();
  view->m_orientation = orientation;
  view->initWithFrame(frame);
  return view;
}

void StackView::setSpacing(double spacing) {
  m_spacing = spacing;
  layout();
}

void StackView::setEdgeInset(double inset) {
  m_inset = inset;
  layout();
}

void StackView::addArrangedSubview(View* view) { insertArrangedSubview(view, int(m_arranged.size())); }

void StackView::insertArrangedSubview(View* view, int index) {
  if (!view) return;
  // Taking the view out first turns a repeated insert into a move and keeps the list free of
  // duplicates.
  removeArrangedSubview(view);
  index = std::clamp(index, 0, int(m_arranged.size()));
  m_arranged.insert(m_arranged.begin() + index, Ref<View>(view));
  if (view->superview() != this) addSubview(view);
  layout();
}

// The view leaves the arrangement but stays a subview.
void StackView::removeArrangedSubview(View* view) {
  std::erase_if(m_arranged, [view](const Ref<View>& v) { return v.get() == view; });
  layout();
}

// Spacing counts only between shown views: widths 50 and 30, inset 10 and spacing 8 give 20 + 80 +
// 8 = 108.
double StackView::fittingLength() const {
  double length = 2 * m_inset;
  int shown = 0;
  for (const Ref<View>& v : m_arranged) {
    if (v->isHidden()) continue;
    length += m_orientation == Orientation::Horizontal ? v->frame().size.width : v->frame().size.height;
    ++shown;
  }
  return length + std::max(0, shown - 1) * m_spacing;
}

void StackView::layout() {
  const Rect b = bounds();
  // The y axis points up, so a column starts at the top: in a height of 100 without inset, views
  // 20 and 30 high land at y 80 and 42.
  double along = m_orientation == Orientation::Horizontal ? b.origin.x + m_inset : b.origin.y + b.size.height - m_inset;
  for (const Ref<View>& v : m_arranged) {
    if (v->isHidden()) continue;
    const Size s = v->frame().size;
    if (m_orientation == Orientation::Horizontal) {
      v->setFrame(makeRect(along, b.origin.y + (b.size.height - s.height) / 2, s.width, s.height));
      along += s.width + m_spacing;
    } else {
      along -= s.height;
      v->setFrame(makeRect(b.origin.x + m_inset, along, s.width, s.height));
      along -= m_spacing;
    }
  }
}

}  // namespace vg
