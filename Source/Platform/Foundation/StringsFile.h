// The strings-file format of translation tables: `"key" = "value";` entries with
// comments, stored as UTF-16 with a byte-order mark (UTF-8 is read too).
#pragma once
#include <QByteArray>
#include <QString>

#include "Platform/Foundation/Value.h"

namespace vg {

// The table of a strings file's bytes; none, with the reason, when the bytes are not
// text or the text is not a strings table.
DictionaryPtr stringsTableFromData(const QByteArray& data, QString* reason = nullptr);
// The table of strings-file text; none, with the reason, when the text is malformed.
DictionaryPtr stringsTableFromText(const QString& text, QString* reason = nullptr);
// The table as strings-file text, keys in order; entries whose key or value is not a string are left out.
QString stringsTextFromTable(const Dictionary& table);
// The same as UTF-16 with a byte-order mark, as translators' tools expect.
QByteArray stringsDataFromTable(const Dictionary& table);

}  // namespace vg
