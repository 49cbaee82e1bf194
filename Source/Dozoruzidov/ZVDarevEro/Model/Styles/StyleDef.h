// One named style: a name and the values of its style keys, with the fragments it
// covers. Shared by the elements that use it; owned by the stylesheet.
#pragma once
#include <optional>

#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleAccess.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"

namespace vg {

class ComicBase;

extern const QString StyleValueWillChangeNotification;
extern const QString StyleValueChangedNotification;
extern const QString StyleValueChangedNotificationKeyPathKey;  // "keyPath"
extern const QString StyleValueChangedNotificationOldValueKey; // "old"
extern const QString StyleValueChangedNotificationNewValueKey; // "new"

class StyleDef : public Object, public StyleAccess {
  VG_OBJECT(StyleDef, Object)
 public:
  StyleDef() = default;
  static Ref<StyleDef> createWithName(const QString& name);

  QString name() const { return m_name; }
  void setName(const QString& name) { m_name = name; }
  QString localizedName() const;
  bool inUse() const { return m_inUse || m_name == StyleNameDefault; }
  void setInUse(bool inUse) { m_inUse = inUse; }

  QStringList keys() const { return m_settings.keys(); }
  const Dictionary& settings() const { return m_settings; }
  const StyleKeySet& styleFragments() const;
  bool includesFragmentNamed(const QString& fragment) const;
  void addFragment(const QString& fragment);

  // Reads: "<fragment>_valid" answers the fragment's membership; other keys their value.
  Value valueForUndefinedKey(const QString& key) const override;
  // Notifying write: will-change notification, silent store, changed notification.
  void setValueForUndefinedKey(const Value& value, const QString& key) override;
  // The stored value of a key (no "_valid" pseudo-keys), or none.
  const Value* storedValue(const QString& key) const { return m_settings.find(key); }

  // Silent writes; nil removes the key.
  void changeValueForKey(const Value& value, const QString& key) { m_settings.set(key, value); }
  void changeIntValueForKey(int32_t value, const QString& key) { changeValueForKey(Value(value), key); }
  void changeFloatValueForKey(float value, const QString& key) { changeValueForKey(Value(value), key); }
  void changeBoolValueForKey(bool value, const QString& key) { changeValueForKey(Value(value), key); }

  // StyleAccess: key-value reads and notifying writes.
  Value styleValueForKey(const QString& key) const override { return valueForKey(key); }
  void setStyleValueForKey(const Value& value, const QString& key) override { setValueForKey(value, key); }

  int compare(const StyleDef* other) const;
  int smartCompare(const StyleDef* other) const;
  bool isEqual(const Object* other) const override;
  size_t hash() const override;
  bool isEqualToStyleDef(const StyleDef* other) const;
  QString description() const override;
  Ref<Object> copy() const override;

  // Swaps picture handles for the comic's own; see ComicBase::reconnectImageHandle.
  void reconnectImagesFromComic(ComicBase* comic);

  // The value kinds a style's settings may hold when read from a file.
  static bool isAllowedSettingValue(const Value& value);

  bool supportsCoding() const override { return true; }
  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;

 private:
  bool m_inUse = false;
  mutable std::optional<StyleKeySet> m_fragments;
  Dictionary m_settings;
  QString m_name;
};

}  // namespace vg
