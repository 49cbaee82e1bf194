// View controllers: a lazily loaded view that the controller follows in the
// responder chain, appearance calls, a represented object and child controllers.
#pragma once
#include <QString>
#include <vector>

#include "Platform/UI/Responder/Responder.h"

namespace vg {

class View;

class ViewController : public Responder {
  VG_OBJECT(ViewController, Responder)

 public:
  ViewController() = default;
  ~ViewController() override;

  // The view, loaded on first use (loadView, then viewDidLoad).
  View* view();
  bool isViewLoaded() const { return m_view != nullptr; }
  void setView(View* view);
  // Makes the view; the base makes an empty one. Builders of interface files override it.
  virtual void loadView();
  virtual void viewDidLoad() {}
  virtual void viewWillAppear() {}
  virtual void viewDidAppear() {}
  virtual void viewWillDisappear() {}
  virtual void viewDidDisappear() {}

  const Value& representedObject() const { return m_representedObject; }
  virtual void setRepresentedObject(const Value& object);
  const QString& title() const { return m_title; }
  void setTitle(const QString& title) { m_title = title; }

  ViewController* parentViewController() const { return m_parent.lock().get(); }
  const std::vector<Ref<ViewController>>& childViewControllers() const { return m_children; }
  void addChildViewController(ViewController* child);
  void removeFromParentViewController();

  Responder* naturalNextResponder() const override;
  // For views: the view entered or left a window.
  void viewMovedToWindow(bool inWindow);
  // Announces "representedObject" to its observers.
  Value valueForKey(const QString& key) const override;

 private:
  Ref<View> m_view;
  Value m_representedObject;
  QString m_title;
  WeakRef<ViewController> m_parent;
  std::vector<Ref<ViewController>> m_children;
  bool m_appeared = false;
};

}  // namespace vg
