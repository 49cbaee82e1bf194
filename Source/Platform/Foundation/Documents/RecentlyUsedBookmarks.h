// The desktop's shared list of recently used files, "recently-used.xbel" in
// $XDG_DATA_HOME (the freedesktop bookmark format, through GLib's reader and writer).
// Other programs read and write it too: it is read with care (a regular file of bounded
// size that parses, else left alone) and replaced whole, atomically.
#pragma once
#include <QString>
#include <QStringList>

namespace vg::RecentlyUsedBookmarks {

// $XDG_DATA_HOME/recently-used.xbel.
QString defaultPath();
// Files larger than this are left alone.
constexpr qint64 MaximumFileSize = 16 << 20;

// Adds the file (or refreshes its entry): its MIME type, and this program among the
// applications that used it, now. False with the reason when the list was left as it was.
bool addFile(const QString& listPath, const QString& filePath, const QString& mimeType, QString* error = nullptr);
// The local files the list names, in its order; empty when it cannot be read.
QStringList files(const QString& listPath);
// The applications the list records for a file; empty when none or unreadable.
QStringList applicationsForFile(const QString& listPath, const QString& filePath);

}  // namespace vg::RecentlyUsedBookmarks
