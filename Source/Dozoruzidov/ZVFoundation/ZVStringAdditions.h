// String utilities: unique names, numbered-name series, XML escaping, address
// checks, path tests and type identifiers.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace vg {

// The upper-case canonical text of a new UUID (36 characters).
QString stringWithUUID();
// The components joined by the separator; empty for no components.
QString stringByJoiningComponentsWithString(const QStringList& components, const QString& separator);
// The next name of a numbered series: "Style" -> "Style 2", "Style 2" -> "Style 3".
QString nextString(const QString& text);
// The text with XML's five predefined entities substituted.
QString xmlEncoding(const QString& text);
// Whether the path lies in "/tmp" or in the temporary folder, by whole path components.
bool isTemporaryPath(const QString& path);
bool isValidEmailAddress(const QString& text);
// The preferred type identifier for the path's extension; empty when it has none.
QString UTType(const QString& path);
bool filePathConformsToUTType(const QString& path, const QString& typeIdentifier);
// The path in the file system's encoding, NUL-terminated.
QByteArray unixFileSystemRepresentation(const QString& path);
// Every UTF-16 unit of the text that belongs to the set replaced by `replacement`.
QString zvStringByReplacingOccurrencesOfCharactersInSetWithCharacter(const QString& text,
                                                                     const std::function<bool(char16_t)>& inSet,
                                                                     char16_t replacement);
QString zvStringByReplacingOccurrencesOfCharactersInSetWithCharacter(const QString& text, const QString& set,
                                                                     char16_t replacement);
// Whether both strings are equal in Unicode normalization form C.
bool zvNormalizedIsEqualToString(const QString& a, const QString& b);
// Every blank preceded by one backslash, or by two.
QString stringByEscapingSpaces(const QString& text);
QString stringByDoubleEscapingSpaces(const QString& text);

}  // namespace vg
