// Text forms of the JSON object archive shared by its archiver and unarchiver.
#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

#include "Platform/Foundation/Value.h"

namespace vg::zvjson {

// Members that are not class names.
inline const QString RefKey = QStringLiteral("@ref");
inline const QString IdKey = QStringLiteral("@id");
inline const QString ClassKey = QStringLiteral("@class");

// Objects and references may nest this deep while a graph is written or read; the
// JSON reader and writer stop containers far earlier, so only chains of references
// come near it.
inline constexpr int MaxObjectDepth = 20000;

// ISO 8601 internet date and time with milliseconds in UTC: 2026-04-27T10:15:30.250Z.
// None for a date that has no such text (not finite or out of range).
std::optional<QString> formatDate(const Date& date);
// Reads that form (fractional seconds optional); the zone must be "Z" or an offset.
std::optional<Date> parseDate(const QString& text);

// Base64 without line breaks; reading skips characters outside the alphabet and
// fails when what is left does not decode.
QString encodeBase64(const QByteArray& bytes);
std::optional<QByteArray> decodeBase64(const QString& text);

}  // namespace vg::zvjson
