#include "ZCKPrintView.h"

#include <algorithm>

namespace vg {

std::vector<ZCKPrintablePage> ZCKPrintView::pagination(int mode, size_t comicPages, size_t scriptPages) {
  std::vector<ZCKPrintablePage> pages;
  switch (mode) {
    case ComicOnly:
      for (size_t i = 0; i < comicPages; ++i) pages.push_back({false, i});
      break;
    case ScriptOnly:
      for (size_t i = 0; i < scriptPages; ++i) pages.push_back({true, i});
      break;
    case Alternate:
      for (size_t i = 0; i < std::max(comicPages, scriptPages); ++i) {
        if (i < comicPages) pages.push_back({false, i});
        if (i < scriptPages) pages.push_back({true, i});
      }
      break;
    default:
      break;
  }
  return pages;
}

QString ZCKPrintView::headerText(const std::optional<QString>& t, const std::optional<QString>& i,
                                 const std::optional<QString>& s, const std::optional<QString>& a,
                                 const QString& p) {
  if (!t && a) return QStringLiteral("%1\t%2").arg(*a, p);
  if (t && a && !i) return QStringLiteral("%1 - %2\t%3").arg(*t, *a, p);
  if (t && a && i && !s) return QStringLiteral("%1, %2 - %3\t%4").arg(*t, *i, *a, p);
  if (t && a && i && s) return QStringLiteral("%1, %2 | %3 - %4\t%5").arg(*t, *i, *s, *a, p);
  return QStringLiteral("\t%1").arg(p);
}

}  // namespace vg
