/*
 * Works out which characters of a script belong to an entry's heading and which to its text, from
 * three stored offsets. metaDataRange and textRange each interpret textStartIndex, and stanzaRange
 * joins their results. NotFound in textStartIndex means the entry is heading only.
 */
#include "ZCKScriptStanza.h"

namespace vg {

Range ZCKScriptStanza::metaDataRange() const {
  // With no text the heading takes the whole stanza.
  if (textStartIndex == NotFound) return {stanzaStartIndex, stanzaEndIndex - stanzaStartIndex};
  // The one character before the text belongs to neither range. A stanza from 10 to 30 with text
  // at 18 gives the heading {10, 7} and the text {18, 12}.
  if (textStartIndex > stanzaStartIndex) return {stanzaStartIndex, textStartIndex - 1 - stanzaStartIndex};
  return {NotFound, 0};
}

Range ZCKScriptStanza::textRange() const {
  if (textStartIndex == NotFound) return {NotFound, 0};
  return {textStartIndex, stanzaEndIndex - textStartIndex};
}

Range ZCKScriptStanza::stanzaRange() const {
  const Range m = metaDataRange(), t = textRange();
  if (m.location == NotFound) return t;
  if (t.location == NotFound) return m;
  // For that stanza the union is {10, 20}, which covers the separator too.
  const uint64_t start = std::min(m.location, t.location);
  return {start, std::max(m.end(), t.end()) - start};
}

// The first line gets no leading newline; an empty first line still counts as text.
void ZCKScriptStanza::appendLine(const QString& line) { text = text ? *text + u'\n' + line : line; }

// The tag takes no part in the comparison.
bool ZCKScriptStanza::isEqualToStanza(const ZCKScriptStanza& o) const {
  return type == o.type && character == o.character && text == o.text && number == o.number &&
         subtype == o.subtype && textStartIndex == o.textStartIndex && stanzaStartIndex == o.stanzaStartIndex &&
         stanzaEndIndex == o.stanzaEndIndex;
}

QString ZCKScriptStanza::description() const {
  auto show = [](const std::optional<QString>& s) { return s ? *s : QStringLiteral("<none>"); };
  auto range = [](Range r) {
    return r.location == NotFound ? QStringLiteral("<none>") : QStringLiteral("{%1, %2}").arg(r.location).arg(r.length);
  };
  QStringList lines{"type: " + show(type),
                    "subtype: " + QString::number(subtype == kZCKScriptStanzaSubTypeNotFound ? -1 : subtype)};
  if (type) lines << "tag: " + show(tag);
  lines << "character: " + show(character) << "number: " + show(number) << "text: " + show(text)
        << QStringLiteral("stanza: %1 - %2").arg(stanzaStartIndex).arg(stanzaEndIndex)
        << "text start: " + (textStartIndex == NotFound ? QStringLiteral("<none>") : QString::number(textStartIndex))
        << "metadata range: " + range(metaDataRange()) << "text range: " + range(textRange())
        << "stanza range: " + range(stanzaRange());
  return lines.join(u'\n');
}

}  // namespace vg
