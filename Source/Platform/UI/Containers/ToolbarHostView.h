// A window's content with a toolbar: an optional menu bar and the toolbar across the top,
// the content view filling the rest and following the host's size.
#pragma once
#include <QPointer>

#include "Platform/UI/Containers/Toolbar.h"
#include "Platform/UI/Views/View.h"

class QMenuBar;

namespace vg {

class ToolbarHostView : public View {
  VG_OBJECT(ToolbarHostView, View)

 public:
  ToolbarHostView() = default;
  static Ref<ToolbarHostView> create(const Rect& frame, Toolbar* toolbar, View* content);

  Toolbar* toolbar() const { return m_toolbar.get(); }
  // Shows another toolbar in place of the current one (null: none).
  void setToolbar(Toolbar* toolbar);
  View* content() const { return m_content.get(); }
  // The toolbar's height in points; 0 while it is hidden.
  double toolbarHeight() const;
  void setFrame(const Rect& frame) override;
  // Places the menu bar above the toolbar; the host takes it over (null removes it).
  void setMenuBar(QMenuBar* bar);
  QMenuBar* menuBar() const;
  double menuBarHeight() const;

 private:
  void layoutToolbar();
  void layoutContent();
  Ref<Toolbar> m_toolbar;
  QPointer<QMenuBar> m_menuBar;
  Ref<View> m_content;
};

}  // namespace vg
