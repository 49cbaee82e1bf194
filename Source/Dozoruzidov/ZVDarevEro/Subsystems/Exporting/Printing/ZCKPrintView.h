// Print pagination: which comic and script pages are printed, in which order, and
// the header line of a script page.
#pragma once
#include <QString>
#include <optional>
#include <vector>

namespace vg {

struct ZCKPrintablePage {
  bool isScriptPage = false;
  size_t index = 0;  // the comic page, or the script page of the parser's page index
  friend bool operator==(const ZCKPrintablePage&, const ZCKPrintablePage&) = default;
};

class ZCKPrintView {
 public:
  enum PrintMode { ComicOnly = 0, ScriptOnly = 1, Alternate = 2 };

  // The pages of a mode; nothing for an unknown mode.
  static std::vector<ZCKPrintablePage> pagination(int mode, size_t comicPages, size_t scriptPages);

  // The header of a script page: title T, issue I, series S, author A and the
  // printed page number P; "\t" separates the right-aligned page number.
  static QString headerText(const std::optional<QString>& title, const std::optional<QString>& issue,
                            const std::optional<QString>& series, const std::optional<QString>& author,
                            const QString& pageNumber);
};

}  // namespace vg
