/*
 * Holds the state shared by controls and moves changes in two directions. Program changes go
 * through the setters, which store the state and call updateWidget to copy it to the Qt widget.
 * User changes come from subclasses through userChangedValue or userActed, which run the
 * observers, write the bindings back and send the action. The state is kept here, so setters work
 * before the widget exists.
 */
#include "Platform/UI/Controls/Control.h"

#include <QWidget>

#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Bindings/ControlBindingSupport.h"
#include "Platform/UI/Controls/ControlWidget.h"

namespace vg {

VG_DEFINE_CLASS(Control)

Control::~Control() = default;

void Control::describe(ClassBuilder<Control>& b) {
  b.property("value", &Control::objectValue, &Control::setObjectValue)
      .property("enabled", &Control::isEnabled, &Control::setEnabled)
      .property("editable", &Control::isEditable, &Control::setEditable)
      .property("hidden", &Control::hiddenValue, &Control::setHiddenValue)
      .property("toolTip", &Control::toolTipValue, &Control::setToolTipValue);
}

void Control::bind(const QString& binding, Object* observable, const QString& keyPath, const DictionaryPtr& options) {
  // The option can switch continuous sending on; leaving it out or false does not switch it off.
  if (binding == ValueBinding && options && options->get(ContinuouslyUpdatesValueBindingOption).toBool())
    setContinuous(true);
  bindWithConditionalOption(*this, binding, observable, keyPath, options, defaultConditionalOption(binding));
}

void Control::showMarkerForBinding(const QString& binding, const Value& marker, const Value& placeholder) {
  showPlaceholder(binding, placeholderText(marker, placeholder));
}

void Control::showPlaceholder(const QString& binding, const QString& text) {
  if (binding == ToolTipBinding) setToolTip(text);
}

bool Control::sendAction(const QString& action, Object* target) {
  if (action.isEmpty()) return false;
  return Application::shared().sendAction(action, target, this);
}

void Control::setObjectValue(const Value& value) {
  m_value = value;
  updateWidget();
}

QString Control::stringValue() const {
  const Value value = objectValue();
  if (value.isString()) return value.string();
  if (value.isNumber()) return value.description();
  return QString();
}

void Control::setNilValueForKey(const QString& key) {
  if (key == QLatin1String("enabled")) return;
  View::setNilValueForKey(key);
}

void Control::setEnabled(bool enabled) {
  m_enabled = enabled;
  if (m_inner) m_inner->setEnabled(enabled);
  updateWidget();
}

void Control::setEditable(bool editable) {
  m_editable = editable;
  updateWidget();
}

// Both lists draw on one counter, so a token names a single observer across them: the first gets
// 1, the next 2, whichever list it joins.
int Control::addUserChangeObserver(UserChangeObserver observer, bool afterBindings) {
  (afterBindings ? m_afterBindingObservers : m_observers).emplace_back(m_nextToken, std::move(observer));
  return m_nextToken++;
}

void Control::removeUserChangeObserver(int token) {
  std::erase_if(m_observers, [token](const auto& entry) { return entry.first == token; });
  std::erase_if(m_afterBindingObservers, [token](const auto& entry) { return entry.first == token; });
}

QWidget* Control::makeWidget() {
  QWidget* inner = makeControlWidget();
  auto* widget = new ControlWidget(this, inner);
  // Must be set before updateWidget, which in subclasses reaches the widget through
  // controlWidget() and does nothing while that is null.
  m_inner = inner;
  inner->setEnabled(m_enabled);
  if (!toolTip().isEmpty()) inner->setToolTip(toolTip());
  updateWidget();
  return widget;
}

void Control::userChangedValue(const Value& value, bool sendTheAction) {
  // Stored directly instead of through setObjectValue, which would also refresh the widget the
  // user is working in.
  m_value = value;
  userActed(sendTheAction);
}

void Control::userActed(bool sendTheAction) {
  // An observer or the action may drop the last outside reference; this one keeps the control
  // alive to the end.
  Ref<Control> hold(this);
  const auto observers = m_observers;  // an observer may remove itself
  for (const auto& [token, observer] : observers) observer(*this);
  // The binding's name is also the key its current value is read by; names that are not bound are
  // passed over.
  for (const QString& binding : userBindings())
    if (vg::infoForBinding(*this, binding)) pushBoundValue(*this, binding, valueForKey(binding));
  const auto after = m_afterBindingObservers;
  for (const auto& [token, observer] : after) observer(*this);
  if (sendTheAction) sendAction();
}

}  // namespace vg
