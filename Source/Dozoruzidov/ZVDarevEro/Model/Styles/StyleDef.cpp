/*
 * Keeps a style's settings in a dictionary with two ways in: the key-value write posts
 * notifications around the store, while changeValueForKey alters the dictionary silently and
 * serves copying and image reconnection. The set of covered fragments is derived from the keys on
 * first request and then cached, so it has to be extended or reset when the settings gain a
 * fragment. Equality and hash go by name, and isEqualToStyleDef looks at the values as well.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDef.h"

#include "Dozoruzidov/ZVDarevEro/Model/Elements/ComicBase.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVFoundation/ZVNotificationCenter.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/StringFormat.h"

namespace vg {

VG_DEFINE_CLASS(StyleDef)

const QString StyleValueWillChangeNotification = QStringLiteral("StyleValueWillChangeNotification");
const QString StyleValueChangedNotification = QStringLiteral("StyleValueChangedNotification");
const QString StyleValueChangedNotificationKeyPathKey = QStringLiteral("keyPath");
const QString StyleValueChangedNotificationOldValueKey = QStringLiteral("old");
const QString StyleValueChangedNotificationNewValueKey = QStringLiteral("new");

namespace {
const QString NameKey = QStringLiteral("_name");
const QString SettingsKey = QStringLiteral("_settings");
const QString ValidSuffix = QStringLiteral("_valid");
}  // namespace

Ref<StyleDef> StyleDef::createWithName(const QString& name) {
  auto style = make<StyleDef>();
  style->setName(name);
  return style;
}

QString StyleDef::localizedName() const {
  return m_name == StyleNameDefault ? QStringLiteral("Default") : m_name;
}

// Built on the first call from the part of each key before its first underscore. Later writes
// leave the set as it is, so a fragment whose keys arrive afterwards must also go through
// addFragment.
const StyleKeySet& StyleDef::styleFragments() const {
  if (!m_fragments) {
    m_fragments.emplace();
    for (const auto& entry : m_settings) m_fragments->insert(fragmentOfKey(entry.first));
  }
  return *m_fragments;
}

bool StyleDef::includesFragmentNamed(const QString& fragment) const { return styleFragments().contains(fragment); }

void StyleDef::addFragment(const QString& fragment) {
  // Builds the cached set first, because the insert below needs the optional to hold one.
  styleFragments();
  m_fragments->insert(fragment);
}

Value StyleDef::valueForUndefinedKey(const QString& key) const {
  // Asking for "abc_valid" cuts the six-character suffix and answers whether "abc" is covered. The
  // suffix is tested before the dictionary, so a stored key with that ending is not read here.
  if (key.endsWith(ValidSuffix)) return Value(includesFragmentNamed(key.chopped(ValidSuffix.size())));
  return m_settings.get(key);
}

void StyleDef::setValueForUndefinedKey(const Value& value, const QString& key) {
  const Value* stored = m_settings.find(key);
  // The old value is copied into the info before the write, since the pointer refers into the
  // dictionary about to change. A missing old or new value is carried as null.
  DictionaryPtr info = makeDictionary({{StyleValueChangedNotificationKeyPathKey, Value(key)},
                                       {StyleValueChangedNotificationOldValueKey, stored ? *stored : Value::null()},
                                       {StyleValueChangedNotificationNewValueKey, value ? value : Value::null()}});
  // Observers of the key hear of it around the whole write, after the changed notification.
  bool observed = isObservedForKey(key);
  if (observed) willChangeValueForKey(key);
  auto& center = ZVNotificationCenter::defaultCenter();
  center.postNotificationNameObjectUserInfo(StyleValueWillChangeNotification, this, info);
  changeValueForKey(value, key);
  center.postNotificationNameObjectUserInfo(StyleValueChangedNotification, this, info);
  if (observed) didChangeValueForKey(key);
}

int StyleDef::compare(const StyleDef* other) const {
  int c = m_name.compare(other ? other->m_name : QString());
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// Sorts the style named "default" ahead of the others and leaves the rest in plain name order.
int StyleDef::smartCompare(const StyleDef* other) const {
  if (other == this) return 0;
  if (m_name == StyleNameDefault) return -1;
  if (other && other->m_name == StyleNameDefault) return 1;
  return compare(other);
}

bool StyleDef::isEqual(const Object* other) const {
  if (other == this) return true;
  auto* style = dynamic_cast<const StyleDef*>(other);
  return style && style->isKindOfClass(objectClass()) && style->m_name == m_name;
}

// Uses the name alone to agree with isEqual, as equal objects must hash alike; renaming a style
// therefore changes its hash.
size_t StyleDef::hash() const { return qHash(m_name); }

bool StyleDef::isEqualToStyleDef(const StyleDef* other) const {
  if (!other || other->m_name != m_name) return false;
  for (const auto& [key, value] : m_settings)
    if (!value.isEqual(other->m_settings.get(key))) return false;
  return true;
}

QString StyleDef::description() const {
  return stringWithFormat("%@ '%@' : _settings = %@", Object::description(), localizedName(),
                          Value(std::make_shared<Dictionary>(m_settings)).description());
}

Ref<Object> StyleDef::copy() const {
  // Instantiating through the runtime class lets a subclass copy as itself. The in-use flag is not
  // carried over, and the copy derives its own fragment set when asked.
  Ref<Object> made = objectClass().createInstance();
  auto* style = dynamic_cast<StyleDef*>(made.get());
  if (!style) return nullptr;
  style->m_name = m_name;
  for (const auto& [key, value] : m_settings) style->changeValueForKey(value, key);
  return made;
}

void StyleDef::reconnectImagesFromComic(ComicBase* comic) {
  if (!comic) return;
  for (const QString* key : {&StyleFillImageHandle, &StyleTextureImageHandle}) {
    if (!includesFragmentNamed(fragmentOfKey(*key))) continue;
    Value handle = m_settings.get(*key);
    if (!handle) continue;
    Value own = comic->imageHandleForReconnecting(handle);
    if (!own) {
      // An unknown picture keeps its handle, so the reference survives the next save.
      ZVLogWarn("style '%@': picture for %@ is missing; keeping its reference", m_name, *key);
      own = handle;
    } else if (!own.isIdenticalTo(handle)) {
      // Written silently, so swapping a handle for the comic's own sends no change notification
      // from here.
      changeValueForKey(own, *key);
    }
    comic->useImageHandle(own);
  }
}

bool StyleDef::isAllowedSettingValue(const Value& value) {
  switch (value.type()) {
    case Value::Type::Number:
    case Value::Type::String:
    case Value::Type::Dictionary:
    case Value::Type::Array:
    case Value::Type::Object:
      return true;
    default:
      return false;
  }
}

void StyleDef::encodeWithCoder(Coder& coder) const {
  coder.encodeObjectForKey(Value(m_name), NameKey);
  coder.encodeObjectForKey(Value(std::make_shared<Dictionary>(m_settings)), SettingsKey);
}

Ref<Object> StyleDef::initWithCoder(Coder& coder) {
  m_name = coder.decodeObjectForKey(NameKey).string();
  if (DictionaryPtr settings = coder.decodeObjectForKey(SettingsKey).dictionary()) {
    for (const auto& [key, value] : *settings)
      if (isAllowedSettingValue(value)) m_settings.set(key, value);
  }
  // Drops a set cached before decoding, so the next request derives it from the settings just
  // read.
  m_fragments.reset();
  return Ref<Object>(this);
}

}  // namespace vg
