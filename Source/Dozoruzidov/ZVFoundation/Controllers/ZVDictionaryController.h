// A dictionary shown as an array of key/value rows, so that a table can list and edit
// its entries through the array controller.
#pragma once
#include "Dozoruzidov/ZVFoundation/Controllers/ZVArrayController.h"

namespace vg {

class ZVDictionaryController;

// One row: the entry of `key` in the shared content dictionary.
class ZVDictionaryControllerProxy final : public Object {
  VG_OBJECT(ZVDictionaryControllerProxy, Object)
 public:
  ZVDictionaryControllerProxy() = default;
  ZVDictionaryControllerProxy(QString key, DictionaryPtr dictionary)
      : m_key(std::move(key)), m_dictionary(std::move(dictionary)) {}

  const QString& key() const { return m_key; }
  // Changes which entry the row shows; the dictionary is not changed.
  void setKey(const QString& key);
  const DictionaryPtr& dictionary() const { return m_dictionary; }
  void setDictionary(const DictionaryPtr& dictionary) { m_dictionary = dictionary; }
  Ref<Object> controller() const { return m_controller.lock(); }
  void setController(Object* controller) { m_controller = WeakRef<Object>(controller); }
  Value value() const { return m_dictionary ? m_dictionary->get(m_key) : Value(); }
  // Stores into the dictionary under the key; nil removes the entry.
  void setValue(const Value& value);
  QString description() const override;

  static void describe(ClassBuilder<ZVDictionaryControllerProxy>& b);

 private:
  QString m_key;
  DictionaryPtr m_dictionary;
  WeakRef<Object> m_controller;
};

class ZVDictionaryController final : public ZVArrayController {
  VG_OBJECT(ZVDictionaryController, ZVArrayController)
 public:
  ZVDictionaryController();
  Ref<Object> initWithCoder(Coder& coder) override;

  // A dictionary becomes one row per key (excluded keys left out), arranged by key;
  // anything else, markers and nil included, empties the rows.
  void setContent(const Value& content) override;
  const DictionaryPtr& contentDictionary() const { return m_contentDictionary; }
  // A row of the initial key over the current dictionary; adds nothing to it.
  Value newObject() const override;
  void prepareContent() override {}

  const QString& initialKey() const { return m_initialKey; }
  void setInitialKey(const QString& key) { m_initialKey = key; }
  const Value& initialValue() const { return m_initialValue; }
  void setInitialValue(const Value& value) { m_initialValue = value; }
  const QStringList& includedKeys() const { return m_includedKeys; }
  const QStringList& excludedKeys() const { return m_excludedKeys; }

  static void describe(ClassBuilder<ZVDictionaryController>& b);

 private:
  void setUp();
  Value contentDictionaryValue() const { return Value(m_contentDictionary); }
  void setContentDictionaryValue(const Value& value) { setContent(value); }

  DictionaryPtr m_contentDictionary;
  QStringList m_includedKeys;
  QStringList m_excludedKeys;
  QString m_initialKey;
  Value m_initialValue;
};

}  // namespace vg
