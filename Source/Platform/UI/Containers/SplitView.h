// Split views over QSplitter: arranged subviews side by side (vertical dividers) or
// stacked, dividers the user drags, panes that collapse, minimum sizes, and divider
// positions and collapsed panes saved in the user defaults under an autosave name.
// The panes' frames follow the splitter, so hit testing and drawing stay right.
#pragma once
#include <QString>
#include <vector>

#include "Platform/UI/Views/View.h"

class QSplitter;

namespace vg {

class SplitView : public View {
  VG_OBJECT(SplitView, View)

 public:
  SplitView() = default;
  ~SplitView() override;
  static Ref<SplitView> create(const Rect& frame, bool vertical = true);

  // Vertical dividers: panes side by side.
  bool isVertical() const { return m_vertical; }
  void setVertical(bool vertical);
  void addArrangedSubview(View* view);
  const std::vector<Ref<View>>& arrangedSubviews() const { return m_panes; }
  // Moves an arranged subview to `index` among them.
  void moveArrangedSubview(View* view, int index);

  double positionOfDividerAtIndex(int index) const;
  void setPosition(double position, int dividerIndex);
  // A collapsed pane is hidden, or sized to nothing by its divider while the split view shows.
  bool isSubviewCollapsed(const View* view) const;
  void setSubviewCollapsed(View* view, bool collapsed);
  bool canCollapseSubview(const View* view) const;
  void setCanCollapse(View* view, bool can);
  // Along the split axis.
  void setMinimumSize(View* view, double size);
  // When the split view changes size, the panes of the lowest holding priority take the
  // change; the others keep their size.
  static constexpr float DefaultHoldingPriority = 250;
  void setHoldingPriority(View* view, float priority);
  float holdingPriority(const View* view) const;

  // "NSSplitView Subview Frames <name>": restores at once, saves on every change.
  const QString& autosaveName() const { return m_autosaveName; }
  void setAutosaveName(const QString& name);
  void saveState() const;
  bool restoreState();

  // Lays the panes out again to fill the split view along its axis, keeping their
  // proportions (shown panes share it equally when none has a size).
  void adjustSubviews();
  // Called when the splitter moves or resizes.
  void panesMoved();
  void setFrame(const Rect& frame) override;

 protected:
  QWidget* makeWidget() override;

 private:
  int indexOf(const View* view) const;
  std::vector<double> paneSizes() const;
  void setPaneSizes(const std::vector<double>& sizes);
  void applyHoldingPriorities();

  bool m_vertical = true;
  std::vector<Ref<View>> m_panes;
  std::vector<double> m_savedSizes;  // before collapsing, per pane
  std::vector<bool> m_collapsible;
  std::vector<float> m_holdingPriorities;
  QSplitter* m_splitter = nullptr;
  QString m_autosaveName;
  bool m_restoring = false;
};

}  // namespace vg
