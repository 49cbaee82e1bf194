// The binding side of a control: an object whose key-value properties are the
// control's bindings ("value", "enabled", "hidden", "editable", "toolTip", ...), driving
// a Qt widget it does not own. bind() follows a model key path; the widget's signals
// write the user's changes back through userChanged(); selection markers show as the
// binding's placeholder ("Multiple Values", "No Selection", "Not Applicable" by
// default). Controls wrap a widget in one of the subclasses, or derive their own.
#pragma once
#include <QPointer>
#include <QWidget>

#include "Platform/Foundation/Bindings/KeyValueBinding.h"

namespace vg {

class BoundControl : public Object, public BindingDisplay {
  VG_OBJECT(BoundControl, Object)
 public:
  BoundControl() = default;
  explicit BoundControl(QWidget* widget) : m_widget(widget) {}

  QWidget* widget() const { return m_widget; }

  // Value bindings conditionally set the control enabled (text fields: editable) unless
  // the options say otherwise, as the platform's controls do.
  void bind(const QString& binding, Object* observable, const QString& keyPath, const DictionaryPtr& options = nullptr);
  void unbind(const QString& binding) { vg::unbind(*this, binding); }
  void unbindAll() { vg::unbindAll(*this); }
  DictionaryPtr infoForBinding(const QString& binding) const { return vg::infoForBinding(*this, binding); }

  bool isEnabled() const { return m_widget && m_widget->isEnabled(); }
  void setEnabled(bool enabled);
  bool isHidden() const { return m_widget && m_widget->isHidden(); }
  void setHidden(bool hidden);
  QString toolTip() const { return m_widget ? m_widget->toolTip() : QString(); }
  void setToolTip(const Value& toolTip);
  // Controls that can be read-only override these; others are enabled or not.
  virtual bool isEditable() const { return isEnabled(); }
  virtual void setEditable(bool editable) { setEnabled(editable); }

  void showMarkerForBinding(const QString& binding, const Value& marker, const Value& placeholder) override;

  static void describe(ClassBuilder<BoundControl>& b);

 protected:
  // The user changed a bound value: writes it back to the model.
  void userChanged(const QString& binding, const Value& value) { pushBoundValue(*this, binding, value); }
  bool isBound(const QString& binding) const { return vg::infoForBinding(*this, binding) != nullptr; }
  // Whether the binding's options ask for every change rather than the end of an edit.
  bool continuouslyUpdates(const QString& binding) const;
  // Shows a marker's text (none: clear it); the value itself is left as it was.
  virtual void showPlaceholder(const QString& binding, const QString& text);
  // The conditional option a binding gets by default; empty for none.
  virtual QString defaultConditionalOption(const QString& binding) const {
    return binding == ValueBinding ? ConditionallySetsEnabledBindingOption : QString();
  }

 private:
  bool editableValue() const { return isEditable(); }
  void setEditableValue(bool editable) { setEditable(editable); }

  QPointer<QWidget> m_widget;
};

// A marker's text: the binding's placeholder, else the standard text for the marker.
QString placeholderText(const Value& marker, const Value& placeholder);
// Binds with the conditional option (none when empty) set unless the options name it.
void bindWithConditionalOption(Object& bindable, const QString& binding, Object* observable, const QString& keyPath,
                               const DictionaryPtr& options, const QString& conditional);

}  // namespace vg
