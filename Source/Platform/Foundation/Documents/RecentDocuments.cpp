/*
 * Keeps the program's own list of recent paths in the user defaults and passes each newly noted
 * file on to the desktop's list. Noting a document reads the filtered list, moves the path to the
 * front, stores and synchronizes it, then tries the desktop's list and posts the notification. The
 * two lists are independent: a failure in the second does not undo the first.
 */
#include "Platform/Foundation/Documents/RecentDocuments.h"

#include <QFileInfo>

#include "Platform/Foundation/Documents/RecentlyUsedBookmarks.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/UserDefaults.h"

namespace vg {

QStringList RecentDocuments::recentDocumentPaths() {
  QStringList paths;
  if (ArrayPtr stored = UserDefaults::standardUserDefaults().arrayForKey(RecentDocumentsDefaultsKey))
    for (const Value& item : *stored)
      if (item.isString() && QFileInfo(item.string()).isAbsolute() && !paths.contains(item.string()))
        paths << item.string();
  // Cut after filtering, so malformed or repeated entries take up none of the places.
  return paths.mid(0, maximumRecentDocumentCount());
}

bool RecentDocuments::noteNewRecentDocument(const QString& path, const QString& mimeType, QString* mirrorError) {
  if (path.isEmpty()) return true;
  const QString absolute = QFileInfo(path).absoluteFilePath();
  QStringList paths = recentDocumentPaths();
  // Removed before it is prepended, so noting c in a, b, c gives c, a, b without a duplicate.
  paths.removeAll(absolute);
  paths.prepend(absolute);
  ValueArray stored;
  for (const QString& p : paths.mid(0, maximumRecentDocumentCount())) stored.push_back(p);
  UserDefaults& defaults = UserDefaults::standardUserDefaults();
  defaults.setObjectForKey(Value(makeArray(std::move(stored))), RecentDocumentsDefaultsKey);
  // Kept at once: a run that ends badly still leaves its recent documents.
  defaults.synchronize();

  const QString list = RecentlyUsedBookmarks::defaultPath();
  QString error;
  // The result reports this step alone; observers are notified either way, since the program's own
  // list has already been stored.
  const bool mirrored = RecentlyUsedBookmarks::addFile(list, absolute, mimeType, &error);
  if (!mirrored && mirrorError) *mirrorError = QStringLiteral("%1 was left as it was: %2").arg(list, error);
  NotificationCenter::defaultCenter().postNotificationName(RecentDocumentsDidChangeNotification);
  return mirrored;
}

void RecentDocuments::clearRecentDocuments() {
  UserDefaults& defaults = UserDefaults::standardUserDefaults();
  defaults.setObjectForKey(Value(makeArray()), RecentDocumentsDefaultsKey);
  defaults.synchronize();
  NotificationCenter::defaultCenter().postNotificationName(RecentDocumentsDidChangeNotification);
}

}  // namespace vg
