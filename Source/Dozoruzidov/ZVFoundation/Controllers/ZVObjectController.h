// A controller of one content object, offered to bindings as its selection through a
// selection proxy.
#pragma once
#include <QHash>
#include <optional>

#include "Dozoruzidov/ZVFoundation/Controllers/ZVController.h"

namespace vg {

class ZVControllerSelectionProxy;

class ZVObjectController : public ZVController {
  VG_OBJECT(ZVObjectController, ZVController)
 public:
  // Not editable, no object class, no content, registrations not counted.
  ZVObjectController();
  ~ZVObjectController() override;
  static Ref<ZVObjectController> createWithContent(const Value& content);
  // Editable, making mutable dictionaries, with counted registrations.
  virtual void initWithContent(const Value& content);

  const Value& content() const { return m_content; }
  // Nothing when the object is the identical one; otherwise the change is bracketed by
  // the selection change protocol.
  virtual void setContent(const Value& content);
  ZVControllerSelectionProxy* selection() const { return m_selection.get(); }
  // The selected objects changed what they answer without announcing it (a value they
  // take from elsewhere): the selection forgets what it read and its observers read again.
  void refreshSelection();
  virtual ValueArray selectedObjects() const;
  // A value written through the selection ("selection.<key>"): by default set on every
  // selected object; subclasses may leave some of them alone.
  virtual void setValueForSelectedObjects(const Value& value, const QString& key);
  // The selection proxy reads it; only array controllers may say YES.
  virtual bool alwaysUsesMultipleValuesMarker() const { return false; }

  const std::optional<QString>& objectClassName() const { return m_objectClassName; }
  void setObjectClassName(const std::optional<QString>& name) { m_objectClassName = name; }
  // A new instance of the object class, or nil when it is unset or unknown.
  virtual Value newObject() const;
  virtual void prepareContent() {}
  virtual void awakeFromNib();
  virtual bool canAdd() const { return isEditable(); }
  virtual bool canRemove() const { return isEditable() && !selectedObjects().empty(); }
  bool isEditable() const { return m_editable; }
  void setEditable(bool editable);
  virtual bool automaticallyPreparesContent() const { return m_automaticallyPreparesContent; }
  virtual void setAutomaticallyPreparesContent(bool prepares) { m_automaticallyPreparesContent = prepares; }
  // How many registrations each key path has on this controller; none after plain init.
  const std::optional<QHash<QString, int>>& observedKeys() const { return m_observedKeys; }

  void registerObserver(Object* observer, const QString& keyPath, unsigned options, void* context) override;
  void unregisterObserver(Object* observer, const QString& keyPath, void* context) override;

  Ref<Object> initWithCoder(Coder& coder) override;
  static void describe(ClassBuilder<ZVObjectController>& b);

 protected:
  // Stores a different object without any notification.
  void setContentWithoutKVO(const Value& content) { m_content = content; }
  // A new instance of the object class.
  Value defaultNewObject() const;
  void selectionWillChange();
  void selectionDidChange();
  void countRegistrations() { m_observedKeys.emplace(); }

 private:
  Value selectionValue() const;
  Value selectedObjectsValue() const { return Value(makeArray(selectedObjects())); }

  std::optional<QString> m_objectClassName;
  Value m_content;
  Ref<ZVControllerSelectionProxy> m_selection;
  bool m_editable = false;
  bool m_automaticallyPreparesContent = false;
  std::optional<QHash<QString, int>> m_observedKeys;
};

}  // namespace vg
