/*
 * Finds repeats by a linear search over the few stored texts, which keep their order of arrival;
 * once the limit is reached, each further unknown text, repeated or not, raises one shared
 * counter.
 */
#include "Dozoruzidov/ZVFoundation/ZVWarningTally.h"

namespace vg {

void ZVWarningTally::add(const QString& text) {
  for (auto& [seen, count] : m_texts) {
    if (seen == text) {
      ++count;
      return;
    }
  }
  if (qsizetype(m_texts.size()) < MaximumDistinctTexts) m_texts.emplace_back(text, 1);
  else ++m_more;
}

QStringList ZVWarningTally::lines() const {
  QStringList out;
  for (const auto& [text, count] : m_texts)
    out << (count == 1 ? text : QStringLiteral("%1 (%2 times)").arg(text).arg(count));
  if (m_more > 0) out << QStringLiteral("%1 more warnings").arg(m_more);
  return out;
}

}  // namespace vg
