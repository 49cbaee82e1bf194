// The envelope of enciphered resource files: the marker "vzkt" followed by AES-128-CBC
// ciphertext (PKCS#7 padding). Readers take both forms: enveloped data is deciphered,
// anything else is used unchanged.
//
// The program carries no key. The key and the initialisation vector come from the
// user defaults "ZVResourceKey" and "ZVResourceVector" (data, or hexadecimal text),
// overridden by the environment variables VIGNORA_RESOURCE_KEY and
// VIGNORA_RESOURCE_VECTOR (hexadecimal text); a value set with ZVSetMetaData or
// ZVSetMetaDataUTF8 overrides both. Without a key, enveloped data cannot be read.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringConverter>
#include <optional>

#include "Platform/Foundation/Value.h"

namespace vg {

inline constexpr char ZVMetaDataMarker[] = "vzkt";
inline const QString ZVResourceKeyDefaultsKey = QStringLiteral("ZVResourceKey");
inline const QString ZVResourceVectorDefaultsKey = QStringLiteral("ZVResourceVector");
inline constexpr const char* ZVResourceKeyEnvironmentVariable = "VIGNORA_RESOURCE_KEY";
inline constexpr const char* ZVResourceVectorEnvironmentVariable = "VIGNORA_RESOURCE_VECTOR";

// Sets the key / the vector for the process (zero-padded to 16 bytes when shorter;
// longer values keep only their first 16 bytes in use). Empty data clears the value
// set here, so the settings apply again.
void ZVSetMetaData(const QByteArray& key);
void ZVSetMetaDataUTF8(const QByteArray& vector);
// The key in force (16 bytes), or none when no key is set anywhere.
std::optional<QByteArray> ZVGetMetaData();
// The vector in force: the one set, else the key in force.
std::optional<QByteArray> ZVGetMetaDataUTF8();

// Whether the data is at least 5 bytes long and begins with the marker.
bool ZVHasMetaData(const QByteArray& data);
// Plain data unchanged; enveloped data deciphered. Enveloped data that cannot be
// deciphered (no key, a wrong key, a length that is not whole blocks, bad padding)
// comes back unchanged, marker included, and fails whatever parses it.
QByteArray ZVMetaData(const QByteArray& data);
// The data enveloped: the marker followed by the ciphertext; none without a key.
std::optional<QByteArray> ZVMetaDataUTF8(const QByteArray& data);

// The property list (dictionary or array) in the file, plain or enveloped; nil when
// the file cannot be read, or deciphered data does not parse.
Value ZVDictionaryWithMetaDataFile(const QString& path);
// The text of the file, plain or enveloped, in the encoding; none when the file cannot
// be read or deciphered or its bytes are not valid in the encoding.
std::optional<QString> ZVStringWithMetaDataFile(const QString& path, QStringConverter::Encoding encoding);

}  // namespace vg
