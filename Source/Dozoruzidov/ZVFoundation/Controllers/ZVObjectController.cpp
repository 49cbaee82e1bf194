/*
 * Holds one content object and presents it as a selection of one, or of none when it is nil.
 * Clients read and write the selected object through a selection proxy made with the controller.
 * setContent wraps the assignment in selectionWillChange and selectionDidChange, so the proxy can
 * leave the old object and take up the new one. Registrations are also counted per key path when
 * the map for them exists.
 */
#include "Dozoruzidov/ZVFoundation/Controllers/ZVObjectController.h"

#include "Dozoruzidov/ZVFoundation/Controllers/ZVControllerSelectionProxy.h"
#include "Platform/Foundation/Coder.h"

namespace vg {

VG_DEFINE_CLASS(ZVObjectController)

namespace {
const QString SelectionKey = QStringLiteral("selection");
const QString MutableDictionaryClass = QStringLiteral("NSMutableDictionary");
}  // namespace

void ZVObjectController::describe(ClassBuilder<ZVObjectController>& b) {
  b.property("content", &ZVObjectController::content, &ZVObjectController::setContent)
      .property("contentObject", &ZVObjectController::content, &ZVObjectController::setContent)
      .property("selection", &ZVObjectController::selectionValue)
      .property("selectedObjects", &ZVObjectController::selectedObjectsValue)
      .property("editable", &ZVObjectController::isEditable, &ZVObjectController::setEditable)
      .property("canAdd", &ZVObjectController::canAdd)
      .property("canInsert", &ZVObjectController::canAdd)
      .property("canRemove", &ZVObjectController::canRemove)
      .dependency("canAdd", {"editable"})
      .dependency("canInsert", {"editable"})
      .dependency("contentObject", {"content"})
      .dependency("canRemove", {"editable", "selection"});
}

ZVObjectController::ZVObjectController() : m_selection(make<ZVControllerSelectionProxy>(this)) {}

ZVObjectController::~ZVObjectController() = default;

Ref<ZVObjectController> ZVObjectController::createWithContent(const Value& content) {
  auto c = make<ZVObjectController>();
  c->initWithContent(content);
  return c;
}

// Assigns the content without announcing it, unlike setContent, so it belongs before anything
// observes the controller or reads its selection.
void ZVObjectController::initWithContent(const Value& content) {
  m_objectClassName = MutableDictionaryClass;
  m_editable = true;
  countRegistrations();
  m_content = content;
}

Ref<Object> ZVObjectController::initWithCoder(Coder& coder) {
  Value name = coder.decodeObjectForKey(QStringLiteral("NSObjectClassName"));
  m_objectClassName = name.isString() ? name.string() : MutableDictionaryClass;
  m_editable = coder.decodeBoolForKey(QStringLiteral("NSEditable"));
  m_automaticallyPreparesContent = coder.decodeBoolForKey(QStringLiteral("NSAutomaticallyPreparesContent"));
  countRegistrations();
  return Ref<Object>(this);
}

Value ZVObjectController::selectionValue() const { return Value(m_selection); }

void ZVObjectController::setContent(const Value& content) {
  // Only the very same value is skipped; an equal but distinct object counts as a change.
  if (content.isIdenticalTo(m_content) && content.type() == m_content.type()) return;
  Ref<ZVObjectController> self(this);
  willChangeValueForKey(QStringLiteral("content"));
  // The proxy has to let go while m_content is still the old value, and selectionDidChange must
  // follow the assignment because the proxy then asks for the selected objects again.
  selectionWillChange();
  m_content = content;
  selectionDidChange();
  didChangeValueForKey(QStringLiteral("content"));
}

ValueArray ZVObjectController::selectedObjects() const {
  // The empty list is what makes the proxy answer the no-selection marker for an ordinary key.
  if (m_content.isNil()) return {};
  return {m_content};
}

void ZVObjectController::setValueForSelectedObjects(const Value& value, const QString& key) {
  // Calls the proxy's direct setter; its setValueForKey would hand the value back to this method
  // without end.
  m_selection->setValueForEverySelectedObject(value, key);
}

// Gives nil when no class name is set or no class of that name is found, so callers must expect
// it.
Value ZVObjectController::defaultNewObject() const {
  if (!m_objectClassName) return {};
  if (*m_objectClassName == MutableDictionaryClass || *m_objectClassName == u"NSDictionary")
    return Value(makeDictionary());
  const Class* cls = Class::named(*m_objectClassName);
  return cls ? Value(cls->createInstance()) : Value();
}

Value ZVObjectController::newObject() const { return defaultNewObject(); }

void ZVObjectController::awakeFromNib() {
  if (automaticallyPreparesContent()) prepareContent();
}

void ZVObjectController::setEditable(bool editable) {
  changeValueForKey(QStringLiteral("editable"), [&] { m_editable = editable; });
}

void ZVObjectController::selectionWillChange() {
  willChangeValueForKey(SelectionKey);
  m_selection->controllerWillChange();
}

// An empty bracket around no assignment: the proxy drops its cache, asks for the selected objects
// again and announces the keys that were cached.
void ZVObjectController::refreshSelection() {
  Ref<ZVObjectController> hold(this);
  selectionWillChange();
  selectionDidChange();
}

void ZVObjectController::selectionDidChange() {
  // The proxy is brought up to date before "selection" is announced, the reverse of the order in
  // selectionWillChange, so observers find the new values.
  m_selection->controllerDidChange();
  didChangeValueForKey(SelectionKey);
}

void ZVObjectController::registerObserver(Object* observer, const QString& keyPath, unsigned options, void* context) {
  if (m_observedKeys && observer && !keyPath.isEmpty()) (*m_observedKeys)[keyPath] += 1;
  ZVController::registerObserver(observer, keyPath, options, context);
}

void ZVObjectController::unregisterObserver(Object* observer, const QString& keyPath, void* context) {
  if (m_observedKeys) {
    auto it = m_observedKeys->find(keyPath);
    // An entry is erased when its count reaches zero, so the map holds only paths with
    // registrations outstanding: two registrations and one removal leave a count of 1.
    if (it != m_observedKeys->end() && --*it <= 0) m_observedKeys->erase(it);
  }
  ZVController::unregisterObserver(observer, keyPath, context);
}

}  // namespace vg
