// The documents the user opened or saved last, newest first: their paths in the user
// defaults under "RecentDocuments" (at most maximumRecentDocumentCount), each also
// added to the desktop's list of recently used files, which other programs show.
#pragma once
#include <QString>
#include <QStringList>

namespace vg {

inline const QString RecentDocumentsDefaultsKey = QStringLiteral("RecentDocuments");
// Posted (no object) when the list changes.
inline const QString RecentDocumentsDidChangeNotification = QStringLiteral("RecentDocumentsDidChangeNotification");

class RecentDocuments {
 public:
  static int maximumRecentDocumentCount() { return 10; }
  static QStringList recentDocumentPaths();
  // Puts the document first (once) and adds it to the desktop's list with its MIME type;
  // false, with the reason, when the desktop's list was left as it was.
  static bool noteNewRecentDocument(const QString& path, const QString& mimeType, QString* mirrorError = nullptr);
  // Empties the program's list; the desktop's list stays the desktop's.
  static void clearRecentDocuments();
};

}  // namespace vg
