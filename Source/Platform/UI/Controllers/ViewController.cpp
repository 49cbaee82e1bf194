/*
 * Manages one view on demand and keeps the link between view and controller consistent in both
 * directions. The first call to view loads it and then calls viewDidLoad; setView moves the back
 * link whenever the view changes. Parents hold children strongly and children hold parents weakly,
 * so the hierarchy has no ownership cycle.
 */
#include "Platform/UI/Controllers/ViewController.h"

#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

VG_DEFINE_CLASS(ViewController)

ViewController::~ViewController() {
  // The view may have been given to another controller since, whose link must stay.
  if (m_view && m_view->viewController() == this) m_view->setViewController(nullptr);
}

View* ViewController::view() {
  // A view set beforehand skips loading and viewDidLoad. An override of loadView must use setView
  // and not call view, which would enter loadView again while m_view is null.
  if (!m_view) {
    loadView();
    if (!m_view) setView(View::create(makeRect(0, 0, 0, 0)).get());
    viewDidLoad();
  }
  return m_view.get();
}

void ViewController::loadView() { setView(View::create(makeRect(0, 0, 0, 0)).get()); }

void ViewController::setView(View* view) {
  if (m_view.get() == view) return;
  if (m_view && m_view->viewController() == this) m_view->setViewController(nullptr);
  m_view = Ref<View>(view);
  if (view) view->setViewController(this);
}

// The superview comes first; the window follows directly only when this view is its content view.
Responder* ViewController::naturalNextResponder() const {
  if (!m_view) return nullptr;
  if (View* superview = m_view->superview()) return superview;
  if (Window* window = m_view->window(); window && window->contentView() == m_view.get()) return window;
  return nullptr;
}

Value ViewController::valueForKey(const QString& key) const {
  if (key == QLatin1String("representedObject")) return m_representedObject;
  return Responder::valueForKey(key);
}

void ViewController::setRepresentedObject(const Value& object) {
  changeValueForKey(QStringLiteral("representedObject"), [&] { m_representedObject = object; });
}

void ViewController::addChildViewController(ViewController* child) {
  if (!child || child == this) return;
  // The old parent may hold the last reference, so the child is kept alive while it moves. Adding
  // a child again moves it to the end.
  Ref<ViewController> hold(child);
  child->removeFromParentViewController();
  m_children.push_back(hold);
  child->m_parent = WeakRef<ViewController>(this);
}

void ViewController::removeFromParentViewController() {
  Ref<ViewController> parent = m_parent.lock();
  if (!parent) return;
  // Erasing the parent's reference could destroy this controller before m_parent is cleared.
  Ref<ViewController> hold(this);
  std::erase(parent->m_children, hold);
  m_parent = nullptr;
}

void ViewController::viewMovedToWindow(bool inWindow) {
  // Repeated reports of the same state are dropped, so appear and disappear calls alternate.
  if (inWindow == m_appeared) return;
  m_appeared = inWindow;
  if (inWindow) {
    viewWillAppear();
    viewDidAppear();
  } else {
    viewWillDisappear();
    viewDidDisappear();
  }
}

}  // namespace vg
