/*
 * Sets a value on the selected objects when the key path starts with the selection prefix, and
 * hands other key paths to the base class. Locked elements keep their values for lockable
 * properties, while the rest of the selection still changes. Both selection setters share one
 * loop, which expects the prefix to be present.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentWindow/Controllers/ZCKArrayController.h"

#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"

namespace vg {

VG_DEFINE_CLASS(ZCKArrayController)

namespace {
const QString SelectionPrefix = QStringLiteral("selection.");

// True means the object is skipped. Images have their own list of lockable key paths, so the same
// path may be held on an image and not on another element.
bool keepsValue(Object* object, const QString& keyPath) {
  auto* element = dynamic_cast<Element*>(object);
  // A bubble or tail is locked with its balloon.
  if (!element || !(element->locked() || (element->mainElement() && element->mainElement()->locked()))) return false;
  return dynamic_cast<const Image*>(element) ? Image::isLockableKeyPath(keyPath) : Element::isLockableKeyPath(keyPath);
}
}  // namespace

void ZCKArrayController::setValueForKeyPath(const Value& value, const QString& keyPath) {
  if (keyPath.startsWith(SelectionPrefix)) return setValueForUnlockedPropertiesWithKeyPath(value, keyPath);
  Object::setValueForKeyPath(value, keyPath);
}

void ZCKArrayController::setValueForUnlockedPropertiesWithKeyPath(const Value& value, const QString& keyPath) {
  // Holds the controller through the loop, in case a change drops the last other reference to it.
  Ref<ZCKArrayController> self(this);
  // Cuts the prefix without testing for it: "selection.name" becomes "name".
  const QString path = keyPath.mid(SelectionPrefix.size());
  // Counted again after each object: a change may change the selection.
  for (size_t i = 0; i < selectedObjects().size(); ++i) {
    Value target = selectedObjects()[i];
    Object* object = target.object();
    if (!object || keepsValue(object, path)) continue;
    object->setValueForKeyPath(value, path);
  }
}

void ZCKArrayController::setValueForSelectedObjects(const Value& value, const QString& key) {
  setValueForUnlockedPropertiesWithKeyPath(value, SelectionPrefix + key);
}

}  // namespace vg
