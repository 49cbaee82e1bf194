// Stack views: arranged subviews in a row or a column at their own sizes, with
// spacing and edge insets; hidden views take no room. A vertical stack runs top down.
#pragma once
#include <vector>

#include "Platform/UI/Views/View.h"

namespace vg {

class StackView : public View {
  VG_OBJECT(StackView, View)

 public:
  enum class Orientation { Horizontal, Vertical };
  static Ref<StackView> create(const Rect& frame, Orientation orientation);

  Orientation orientation() const { return m_orientation; }
  double spacing() const { return m_spacing; }
  void setSpacing(double spacing);
  double edgeInset() const { return m_inset; }
  void setEdgeInset(double inset);
  const std::vector<Ref<View>>& arrangedSubviews() const { return m_arranged; }
  void addArrangedSubview(View* view);
  void insertArrangedSubview(View* view, int index);
  void removeArrangedSubview(View* view);
  // Places the arranged views; call after changing their sizes or visibility.
  void layout();
  // The length the arranged views need along the stack.
  double fittingLength() const;
  void resizeSubviewsWithOldSize(Size) override { layout(); }

 private:
  Orientation m_orientation = Orientation::Vertical;
  double m_spacing = 8, m_inset = 0;
  std::vector<Ref<View>> m_arranged;
};

}  // namespace vg
