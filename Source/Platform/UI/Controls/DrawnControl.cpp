/*
 * Makes a control that draws its own parts readable to assistive technology through Qt's
 * accessibility interfaces. A factory answers a DrawnControlAccessible for the control's widget,
 * and this hands out a DrawnControlPart for an element of accessibilityChildren(). A part holds
 * just its parent and an index, so name, role, state and rectangle are looked up on each query.
 * Focus and hit testing also answer an index into that list, or -1 for none, so the list's order
 * ties them all together.
 */
#include "Platform/UI/Controls/DrawnControl.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

#include "Platform/Graphics/RectFunctions.h"
#include "Platform/UI/Windows/Window.h"
#include "Platform/UI/Views/ViewWidget.h"

namespace vg {

VG_DEFINE_CLASS(DrawnControl)

namespace {

QAccessible::Role qtRole(AccessibilityRole role) {
  switch (role) {
    case AccessibilityRole::Slider: return QAccessible::Slider;
    case AccessibilityRole::RadioButton: return QAccessible::RadioButton;
    case AccessibilityRole::Button: return QAccessible::Button;
    case AccessibilityRole::TabGroup: return QAccessible::PageTabList;
    // Group and values outside the list end as Grouping.
    case AccessibilityRole::Group: break;
  }
  return QAccessible::Grouping;
}

// Answers null for a null object, for a widget that is not a view's, and for a view that is not a
// drawn control; the factory relies on this to pick its objects.
DrawnControl* drawnControlOf(QObject* object) {
  auto* widget = dynamic_cast<ViewWidget*>(object);
  return widget ? dynamic_cast<DrawnControl*>(widget->view()) : nullptr;
}

class DrawnControlAccessible;

// One part of a drawn control, answered afresh from the control each time.
class DrawnControlPart : public QAccessibleInterface {
 public:
  DrawnControlPart(DrawnControlAccessible* parent, int index) : m_parent(parent), m_index(index) {}
  bool isValid() const override;
  QObject* object() const override { return nullptr; }
  QWindow* window() const override;
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? element().label : QString(); }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override;
  QAccessible::Role role() const override { return qtRole(element().role); }
  QAccessible::State state() const override {
    QAccessible::State s;
    s.checkable = element().role == AccessibilityRole::RadioButton;
    s.checked = element().selected;
    return s;
  }

 private:
  AccessibilityElement element() const;
  DrawnControlAccessible* m_parent;
  int m_index;
};

// The interface for the whole control. It owns its parts through their ids in Qt's registry, made
// on demand and kept for reuse, so a client asking twice for the same index gets the same
// interface.
class DrawnControlAccessible : public QAccessibleWidget {
 public:
  explicit DrawnControlAccessible(QWidget* widget) : QAccessibleWidget(widget) {}
  ~DrawnControlAccessible() override {
    // Parts point back to this object without owning it, so they must go before it does.
    for (QAccessible::Id id : m_parts) QAccessible::deleteAccessibleInterface(id);
  }
  DrawnControl* control() const { return drawnControlOf(object()); }
  std::vector<AccessibilityElement> elements() const {
    DrawnControl* c = control();
    return c ? c->accessibilityChildren() : std::vector<AccessibilityElement>();
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name)
      if (DrawnControl* c = control()) return c->accessibilityLabel();
    return QAccessibleWidget::text(t);
  }
  QAccessible::Role role() const override {
    DrawnControl* c = control();
    return c ? qtRole(c->accessibilityRole()) : QAccessible::Grouping;
  }
  int childCount() const override { return int(elements().size()); }
  QAccessibleInterface* child(int index) const override {
    // Checked against the control's present elements, not the cached parts: after the list shrinks
    // from 5 to 3, index 4 answers null though its part still exists. The -1 of focus and hit
    // tests ends here too.
    if (index < 0 || index >= childCount()) return nullptr;
    // Fills the cache in order up to the index, so a part's place in m_parts equals its own
    // m_index. Asking first for index 2 makes parts 0, 1 and 2.
    while (int(m_parts.size()) <= index) {
      auto* part = new DrawnControlPart(const_cast<DrawnControlAccessible*>(this), int(m_parts.size()));
      m_parts.push_back(QAccessible::registerAccessibleInterface(part));
    }
    return QAccessible::accessibleInterface(m_parts[size_t(index)]);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    // Searches the parts made so far, without creating more; a part that child() has handed out is
    // among them.
    for (size_t i = 0; i < m_parts.size(); ++i)
      if (QAccessible::accessibleInterface(m_parts[i]) == child) return int(i);
    return -1;
  }
  // The control's focused part (the tab shown).
  QAccessibleInterface* focusChild() const override {
    DrawnControl* c = control();
    return c ? child(c->accessibilityApplicationFocusedUIElement()) : nullptr;
  }
  // The part the control finds at the global point, taken into its window and screen.
  QAccessibleInterface* childAt(int x, int y) const override {
    DrawnControl* c = control();
    Window* window = c ? c->window() : nullptr;
    if (!window || !window->widget()) return nullptr;
    QWidget* top = window->widget();
    const QPoint local = top->mapFromGlobal(QPoint(x, y));
    // Qt counts y down from the top and the window counts it up from the bottom: in a widget 600
    // high, local y 100 becomes 500.
    const Point inWindow = makePoint(local.x(), top->height() - local.y());
    return child(c->accessibilityHitTest(window->convertPointToScreen(inWindow)));
  }
  // Answers a part's rectangle in Qt's global coordinates, or an empty one when there is no window
  // widget or the index is out of range.
  QRect partRect(int index) const {
    DrawnControl* c = control();
    const std::vector<AccessibilityElement> all = elements();
    Window* window = c ? c->window() : nullptr;
    if (!window || !window->widget() || index < 0 || index >= int(all.size())) return {};
    // The part in window coordinates (y up), then on the screen.
    const Rect r = c->convertRectToView(all[size_t(index)].frame, nullptr);
    QWidget* top = window->widget();
    // Qt wants the top left corner, which with y up lies at origin plus height: in a widget 600
    // high, a part at y 480 with height 20 starts at 600 - 500 = 100. Fractions are cut off.
    const QPoint global = top->mapToGlobal(QPoint(int(r.origin.x), int(top->height() - (r.origin.y + r.size.height))));
    return QRect(global, QSize(int(r.size.width), int(r.size.height)));
  }

 private:
  mutable std::vector<QAccessible::Id> m_parts;
};

// A client may hold a part after the control has lost elements; the part then reports itself
// invalid, and becomes valid again if the list grows back past its index.
bool DrawnControlPart::isValid() const { return m_parent && m_index < m_parent->childCount(); }
QWindow* DrawnControlPart::window() const { return m_parent ? m_parent->window() : nullptr; }
QAccessibleInterface* DrawnControlPart::parent() const { return m_parent; }
QRect DrawnControlPart::rect() const { return m_parent ? m_parent->partRect(m_index) : QRect(); }
// Past the end of the list this answers a default element, so the text, role and state queries
// need no check of their own.
AccessibilityElement DrawnControlPart::element() const {
  const std::vector<AccessibilityElement> all = m_parent ? m_parent->elements() : std::vector<AccessibilityElement>();
  return m_index < int(all.size()) ? all[size_t(m_index)] : AccessibilityElement();
}

QAccessibleInterface* drawnControlFactory(const QString&, QObject* object) {
  // Null tells Qt that this factory does not handle the object, leaving it to others.
  return drawnControlOf(object) ? new DrawnControlAccessible(static_cast<QWidget*>(object)) : nullptr;
}

}  // namespace

DrawnControl::~DrawnControl() = default;

QWidget* DrawnControl::makeWidget() {
  // A static local runs its initializer once, so the factory is installed with the first drawn
  // control's widget and not again for later ones.
  static const bool installed = [] {
    QAccessible::installFactory(drawnControlFactory);
    return true;
  }();
  (void)installed;
  QWidget* widget = View::makeWidget();
  // Applies a label that was set before the widget existed; setAccessibilityLabel covers later
  // changes.
  widget->setAccessibleName(m_accessibilityLabel);
  return widget;
}

void DrawnControl::setAccessibilityLabel(const QString& label) {
  m_accessibilityLabel = label;
  if (QWidget* w = widget()) w->setAccessibleName(label);
}

// The first selected element counts as focused, even if several are selected.
int DrawnControl::accessibilityApplicationFocusedUIElement() const {
  const std::vector<AccessibilityElement> all = accessibilityChildren();
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i].selected) return int(i);
  return -1;
}

int DrawnControl::accessibilityHitTest(Point screenPoint) const {
  Window* w = window();
  if (!w) return -1;
  // Goes from screen to window to this view, because the element frames are in the view's own
  // coordinates. Where frames overlap, the earlier element wins.
  const Point p = convertPointFromView(w->convertPointFromScreen(screenPoint), nullptr);
  const std::vector<AccessibilityElement> all = accessibilityChildren();
  for (size_t i = 0; i < all.size(); ++i)
    if (RectContainsPoint(all[i].frame, p)) return int(i);
  return -1;
}

void DrawnControl::accessibilityChildrenDidChange() {
  QWidget* w = widget();
  // Without a widget there is nothing to report on, and without an active accessibility client
  // nobody to tell. The parts need no refresh, since they read the control afresh.
  if (!w || !QAccessible::isActive()) return;
  QAccessibleEvent event(w, QAccessible::ValueChanged);
  QAccessible::updateAccessibility(&event);
}

}  // namespace vg
