/*
 * Turns a dictionary into rows for the array controller, one row per key that is not excluded. The
 * rows share the dictionary itself, so setting a row's value writes straight into it. setContent
 * hands the rows to the base class and keeps the dictionary, both to recognise it when it is set
 * again and to give it to new rows.
 */
#include "Dozoruzidov/ZVFoundation/Controllers/ZVDictionaryController.h"

#include "Platform/Foundation/Coder.h"

namespace vg {

VG_DEFINE_CLASS(ZVDictionaryControllerProxy)
VG_DEFINE_CLASS(ZVDictionaryController)

void ZVDictionaryControllerProxy::describe(ClassBuilder<ZVDictionaryControllerProxy>& b) {
  b.property("key", &ZVDictionaryControllerProxy::key, &ZVDictionaryControllerProxy::setKey)
      .property("value", &ZVDictionaryControllerProxy::value, &ZVDictionaryControllerProxy::setValue)
      .dependency("value", {"key"});
}

// Observers of "value" are concerned too, since describe makes it depend on "key": another key
// shows another entry.
void ZVDictionaryControllerProxy::setKey(const QString& key) {
  changeValueForKey(QStringLiteral("key"), [&] { m_key = key; });
}

void ZVDictionaryControllerProxy::setValue(const Value& value) {
  if (!m_dictionary) return;
  changeValueForKey(QStringLiteral("value"), [&] { m_dictionary->set(m_key, value); });
}

QString ZVDictionaryControllerProxy::description() const {
  return QStringLiteral("%1 (%2 0x%3)").arg(Object::description(), m_key).arg(quintptr(value().object()), 0, 16);
}

void ZVDictionaryController::describe(ClassBuilder<ZVDictionaryController>& b) {
  b.property("contentDictionary", &ZVDictionaryController::contentDictionaryValue,
             &ZVDictionaryController::setContentDictionaryValue);
}

ZVDictionaryController::ZVDictionaryController() { setUp(); }

void ZVDictionaryController::setUp() {
  setSortDescriptors({SortDescriptor::create(QStringLiteral("key"), true)});
  m_initialKey = QStringLiteral("key");
  m_initialValue = QStringLiteral("value");
}

namespace {
QStringList stringList(const Value& v) {
  QStringList out;
  if (auto a = v.array())
    for (const Value& s : *a)
      if (s.isString()) out << s.string();
  return out;
}
}  // namespace

Ref<Object> ZVDictionaryController::initWithCoder(Coder& coder) {
  ZVArrayController::initWithCoder(coder);
  m_includedKeys = stringList(coder.decodeObjectForKey(QStringLiteral("NSIncludedKeys")));
  m_excludedKeys = stringList(coder.decodeObjectForKey(QStringLiteral("NSExcludedKeys")));
  // Comes after the base class has decoded, so the ascending sort by key set here is the one that
  // stands.
  setUp();
  return Ref<Object>(this);
}

void ZVDictionaryController::setContent(const Value& content) {
  DictionaryPtr dictionary = content.dictionary();
  // Compared by pointer: a distinct dictionary with equal entries rebuilds the rows, while nil
  // goes on and empties them.
  if (dictionary && dictionary == m_contentDictionary) return;
  m_contentDictionary = nullptr;
  auto rows = std::make_shared<ValueArray>();
  if (dictionary) {
    m_contentDictionary = dictionary;
    for (const QString& key : dictionary->keys())
      if (!m_excludedKeys.contains(key)) rows->push_back(Value(make<ZVDictionaryControllerProxy>(key, dictionary)));
  }
  ZVArrayController::setContent(Value(rows));
}

Value ZVDictionaryController::newObject() const {
  return Value(make<ZVDictionaryControllerProxy>(m_initialKey, m_contentDictionary));
}

}  // namespace vg
