// Keychain items: generic passwords kept by the desktop's secret service (the Secret
// Service of the session bus, through libsecret). Queries and attributes are
// dictionaries under the keys below; answers are the keychain's status codes.
#pragma once
#include <QString>
#include <cstdint>

#include "Platform/Foundation/Value.h"

namespace vg {

using OSStatus = int32_t;

constexpr OSStatus errSecSuccess = 0;
constexpr OSStatus errSecUserCanceled = -128;
constexpr OSStatus errSecParam = -50;
constexpr OSStatus errSecNotAvailable = -25291;  // no secret service in this session
constexpr OSStatus errSecAuthFailed = -25293;    // the keyring stayed locked
constexpr OSStatus errSecDuplicateItem = -25299;
constexpr OSStatus errSecItemNotFound = -25300;

inline const QString kSecClass = QStringLiteral("class");
inline const QString kSecClassGenericPassword = QStringLiteral("genp");
inline const QString kSecAttrService = QStringLiteral("svce");
inline const QString kSecAttrAccount = QStringLiteral("acct");
inline const QString kSecValueData = QStringLiteral("v_Data");
inline const QString kSecReturnData = QStringLiteral("r_Data");
inline const QString kSecMatchLimit = QStringLiteral("m_Limit");
inline const QString kSecMatchLimitOne = QStringLiteral("m_LimitOne");

// Adds the item the attributes describe (class, service, account, value data); an item
// of the same service and account is a duplicate.
OSStatus SecItemAdd(const Dictionary& attributes);
// The value data of the first item matching the query when it asks for data
// (kSecReturnData true), into `result`.
OSStatus SecItemCopyMatching(const Dictionary& query, Value* result);
// Deletes every item matching the query.
OSStatus SecItemDelete(const Dictionary& query);

}  // namespace vg
