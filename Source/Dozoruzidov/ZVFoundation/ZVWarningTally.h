// Warnings of one read of outside data, folded so that a hostile file cannot flood the
// log: each distinct text once with its count, and only the first few distinct texts.
#pragma once
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace vg {

class ZVWarningTally {
 public:
  static constexpr qsizetype MaximumDistinctTexts = 10;

  void add(const QString& text);
  bool isEmpty() const { return m_texts.empty(); }
  // "text", or "text (N times)"; then "N more warnings" for texts past the limit.
  QStringList lines() const;

 private:
  std::vector<std::pair<QString, qsizetype>> m_texts;
  qsizetype m_more = 0;
};

}  // namespace vg

// Logs the folded warnings of a tally at the warning level, one line each.
#define ZVLogWarnTally(tally)                                               \
  do {                                                                      \
    for (const QString& zvTallyLine : (tally).lines()) ZVLogWarn("%@", zvTallyLine); \
  } while (0)
