// RTF for attributed text: fonts (family, size, bold, italic), text colours and
// paragraphs. Reading skips what it does not know; malformed input gives an error.
#pragma once
#include <QByteArray>
#include <QString>

#include "Platform/Text/AttributedString.h"

namespace vg {

// The text of an RTF document, or none with `error` set when it is not RTF or is
// nested deeper than the reader follows.
Ref<MutableAttributedString> attributedStringFromRTF(const QByteArray& rtf, QString* error = nullptr);

// An RTF document of the text (ANSI code page 1252, other characters as \u escapes).
QByteArray rtfFromAttributedString(const AttributedString& text);

}  // namespace vg
