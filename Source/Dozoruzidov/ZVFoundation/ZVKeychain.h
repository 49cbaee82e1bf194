// One dictionary per service name, kept as a generic password in the user's keychain
// (the desktop's secret service); the service name is also the item's account name.
#pragma once
#include <QString>

#include "Platform/Foundation/Value.h"

namespace vg {

class ZVKeychain {
 public:
  ZVKeychain() = delete;
  // The query naming the service's item.
  static DictionaryPtr _queryForService(const QString& service);
  // The dictionary as keyed-archive data, and back (nil when the data is not one).
  static QByteArray _dataFromDict(const DictionaryPtr& dictionary);
  static DictionaryPtr _dictFromData(const QByteArray& data);

  // Deletes the service's items; whether the keychain said it did.
  static bool deleteDictionaryForService(const QString& service);
  // The service's dictionary; nil when there is none or the keychain cannot be asked.
  static DictionaryPtr dictionaryForService(const QString& service);
  // Replaces the service's item with one holding the dictionary.
  static bool saveDictionary(const DictionaryPtr& dictionary, const QString& service);
};

}  // namespace vg
