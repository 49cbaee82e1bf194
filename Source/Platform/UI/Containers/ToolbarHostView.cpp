/*
 * Stacks an optional menu bar and a toolbar over a content view inside one host view. The toolbar
 * and the menu bar are Qt widgets reparented into the host's widget, while the content is an
 * ordinary subview. Setting either bar recomputes the content's frame and then the bars' geometry.
 * Both layout steps take their heights from toolbarHeight and menuBarHeight, so the bars and the
 * content agree on where the strip ends.
 */
#include "Platform/UI/Containers/ToolbarHostView.h"

#include <QAction>
#include <QMenuBar>
#include <QToolBar>

namespace vg {

VG_DEFINE_CLASS(ToolbarHostView)

namespace {
// A toolbar's size hint is not settled before it is first shown: the strip has a fixed height.
constexpr int ToolbarStripHeight = 56;
constexpr int ToolbarIconSize = 24;
constexpr int MenuBarMinimumHeight = 24;
}  // namespace

// The content's frame is set here as well as in layoutContent because setToolbar returns early for
// a null toolbar. A 400 point high frame with a visible toolbar leaves the content 344.
Ref<ToolbarHostView> ToolbarHostView::create(const Rect& frame, Toolbar* toolbar, View* content) {
  auto host = make<ToolbarHostView>();
  host->initWithFrame(frame);
  host->m_content = Ref<View>(content);
  host->ensureWidget();
  host->setToolbar(toolbar);
  if (content) {
    double height = host->toolbarHeight();
    content->setFrame(Rect{{0, 0}, {frame.size.width, std::max(0.0, frame.size.height - height)}});
    content->setAutoresizingMask(ViewWidthSizable | ViewHeightSizable);
    host->addSubview(content);
  }
  host->layoutToolbar();
  return host;
}

void ToolbarHostView::setToolbar(Toolbar* toolbar) {
  if (m_toolbar.get() == toolbar) return;
  // The old toolbar must forget this host before the new one is attached, and its bar is hidden so
  // that it does not show under the new one.
  if (m_toolbar) {
    m_toolbar->setHostView(nullptr);
    if (QToolBar* old = m_toolbar->qToolBar()) old->hide();
  }
  m_toolbar = Ref<Toolbar>(toolbar);
  if (toolbar) toolbar->setHostView(this);
  if (QToolBar* bar = toolbar ? toolbar->qToolBar() : nullptr) {
    ensureWidget();
    bar->setParent(widget());
    // Item images are drawn at the toolbar's usual size, whatever the platform style says.
    bar->setIconSize(QSize(ToolbarIconSize, ToolbarIconSize));
    // Items without images show their labels alone.
    bool anyImage = false;
    // One item with an icon is enough to keep the bar's button style.
    for (QAction* action : bar->actions()) anyImage = anyImage || !action->icon().isNull();
    if (!anyImage) bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Buttons keep to the strip even where a font reports a very tall line.
    bar->setStyleSheet(QStringLiteral("QToolButton { max-height: %1px; }").arg(ToolbarStripHeight - 8));
    bar->show();
  }
  layoutContent();
  layoutToolbar();
}

double ToolbarHostView::toolbarHeight() const {
  QToolBar* bar = m_toolbar ? m_toolbar->qToolBar() : nullptr;
  return bar && m_toolbar->isVisible() ? ToolbarStripHeight : 0;
}

QMenuBar* ToolbarHostView::menuBar() const { return m_menuBar.data(); }

// A bar whose hint is 20 still gets 24, one whose hint is 30 gets 30, and no bar takes no room.
double ToolbarHostView::menuBarHeight() const {
  return m_menuBar ? std::max(MenuBarMinimumHeight, m_menuBar->sizeHint().height()) : 0;
}

void ToolbarHostView::setMenuBar(QMenuBar* bar) {
  if (m_menuBar == bar) return;
  // Deletion waits for the event loop, so a bar can be replaced from within one of its own
  // actions.
  if (m_menuBar) m_menuBar->deleteLater();
  m_menuBar = bar;
  if (bar) {
    ensureWidget();
    bar->setParent(widget());
    bar->show();
  }
  layoutContent();
  layoutToolbar();
}

void ToolbarHostView::layoutContent() {
  if (!m_content) return;
  const Size size = frame().size;
  // The content starts at the bottom, so only its height shrinks: 400 less 56 and 24 leaves 320.
  // The clamp keeps a very small host from giving a negative height.
  m_content->setFrame(Rect{{0, 0}, {size.width, std::max(0.0, size.height - toolbarHeight() - menuBarHeight())}});
}

// Only the bars are placed here; the content follows through the autoresizing mask given in
// create.
void ToolbarHostView::setFrame(const Rect& frame) {
  View::setFrame(frame);
  layoutToolbar();
}

// Qt's y runs down from the top, so the menu bar is at 0 and the toolbar starts at the menu bar's
// height. Raising keeps both above sibling widgets.
void ToolbarHostView::layoutToolbar() {
  const int width = int(frame().size.width);
  const int menuHeight = int(menuBarHeight());
  if (m_menuBar) {
    m_menuBar->setGeometry(0, 0, width, menuHeight);
    m_menuBar->raise();
  }
  QToolBar* bar = m_toolbar ? m_toolbar->qToolBar() : nullptr;
  if (!bar) return;
  bar->setGeometry(0, menuHeight, width, int(toolbarHeight()));
  bar->raise();
}

}  // namespace vg
