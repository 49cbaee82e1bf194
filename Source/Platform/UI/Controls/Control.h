// Controls: views shown by a Qt widget of their own that hold a value, a target and an
// action sent by name, and tell observers when the user (not the program) changed them.
// The setters for value, enabled, hidden, editable and content are what bindings use:
// bind() follows a model key path, and what the user changes is written back.
#pragma once
#include <QString>
#include <functional>
#include <vector>

#include "Platform/Foundation/Bindings/KeyValueBinding.h"
#include "Platform/UI/Views/View.h"

namespace vg {

enum class ControlSize { Regular, Small, Mini };

class Control : public View, public BindingDisplay {
  VG_OBJECT(Control, View)

 public:
  using UserChangeObserver = std::function<void(Control&)>;

  Control() = default;
  ~Control() override;

  // Target and action: the action goes to the target, or along the responder chains
  // when there is none.
  Object* target() const { return m_target.lock().get(); }
  void setTarget(Object* target) { m_target = WeakRef<Object>(target); }
  const QString& action() const { return m_action; }
  void setAction(const QString& action) { m_action = action; }
  bool sendAction() { return sendAction(m_action, target()); }
  virtual bool sendAction(const QString& action, Object* target);

  // The value. Subclasses keep their own kind of value in step.
  virtual Value objectValue() const { return m_value; }
  virtual void setObjectValue(const Value& value);
  QString stringValue() const;
  void setStringValue(const QString& value) { setObjectValue(Value(value)); }
  double doubleValue() const { return objectValue().toDouble(); }
  void setDoubleValue(double value) { setObjectValue(Value(value)); }
  int intValue() const { return objectValue().toInt(); }
  void setIntValue(int value) { setObjectValue(Value(value)); }

  bool isEnabled() const { return m_enabled; }
  virtual void setEnabled(bool enabled);
  // Bound to nothing (no value), a control keeps its enabled state.
  void setNilValueForKey(const QString& key) override;
  bool isEditable() const { return m_editable; }
  virtual void setEditable(bool editable);
  bool isContinuous() const { return m_continuous; }
  void setContinuous(bool continuous) { m_continuous = continuous; }
  ControlSize controlSize() const { return m_controlSize; }
  void setControlSize(ControlSize size) { m_controlSize = size; }

  // Observers of changes made by the user, told before the bindings write the change
  // (or after, with `afterBindings`); the token removes one.
  int addUserChangeObserver(UserChangeObserver observer, bool afterBindings = false);
  void removeUserChangeObserver(int token);

  // The Qt widget inside the view's widget (none without an application object).
  QWidget* controlWidget() const { return m_inner; }

  // Bindings: "value", "enabled", "editable", "hidden", "toolTip" and the subclass's own.
  // A value binding conditionally sets the control enabled (text fields: editable)
  // unless the options say otherwise.
  void bind(const QString& binding, Object* observable, const QString& keyPath, const DictionaryPtr& options = nullptr);
  void unbind(const QString& binding) { vg::unbind(*this, binding); }
  void unbindAll() { vg::unbindAll(*this); }
  DictionaryPtr infoForBinding(const QString& binding) const { return vg::infoForBinding(*this, binding); }
  void showMarkerForBinding(const QString& binding, const Value& marker, const Value& placeholder) override;

  static void describe(ClassBuilder<Control>& b);
  template <class B>
  static void describe(B&) {}  // subclasses without properties of their own

 protected:
  // Subclasses make their widget, and copy their state into it.
  QWidget* makeWidget() override;
  virtual QWidget* makeControlWidget() = 0;
  virtual void updateWidget() {}
  // Records a value the user set and tells the observers; sends the action too.
  void userChangedValue(const Value& value, bool sendTheAction = true);
  // Tells the observers and sends the action without changing the stored value.
  void userActed(bool sendTheAction = true);
  void storeValue(const Value& value) { m_value = value; }
  // The bindings that the user's changes write back to the model.
  virtual QStringList userBindings() const { return {ValueBinding}; }
  // Shows a marker's text for a binding (none: the marker went away).
  virtual void showPlaceholder(const QString& binding, const QString& text);
  virtual QString defaultConditionalOption(const QString& binding) const {
    return binding == ValueBinding ? ConditionallySetsEnabledBindingOption : QString();
  }

 private:
  friend class ControlWidget;
  bool hiddenValue() const { return isHidden(); }
  void setHiddenValue(bool hidden) { setHidden(hidden); }
  QString toolTipValue() const { return toolTip(); }
  void setToolTipValue(const QString& text) { setToolTip(text); }

  WeakRef<Object> m_target;
  QString m_action;
  Value m_value;
  bool m_enabled = true;
  bool m_editable = true;
  bool m_continuous = false;
  ControlSize m_controlSize = ControlSize::Regular;
  std::vector<std::pair<int, UserChangeObserver>> m_observers;
  std::vector<std::pair<int, UserChangeObserver>> m_afterBindingObservers;
  int m_nextToken = 1;
  QWidget* m_inner = nullptr;
};

}  // namespace vg
