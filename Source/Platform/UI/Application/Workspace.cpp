/*
 * Hands addresses and files to the desktop and reads what is known of the file system holding a
 * path. openFile turns its path into an absolute local-file address and goes through openURL, so a
 * handler set with setOpenHandler receives files as well as addresses.
 */
#include "Platform/UI/Application/Workspace.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QStorageInfo>

namespace vg::Workspace {

namespace {
// Built on first use, so a handler can be set at any point of start-up.
std::function<bool(const QUrl&)>& openHandler() {
  static std::function<bool(const QUrl&)> handler;
  return handler;
}
}  // namespace

void setOpenHandler(std::function<bool(const QUrl&)> handler) { openHandler() = std::move(handler); }

bool openURL(const QUrl& url) {
  if (!url.isValid()) return false;
  if (openHandler()) return openHandler()(url);
  return QDesktopServices::openUrl(url);
}

bool openFile(const QString& path) {
  if (path.isEmpty() || !QFileInfo::exists(path)) return false;
  return openURL(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

bool getFileSystemInfoForPath(const QString& path, FileSystemInfo* info) {
  QStorageInfo storage(path);
  if (!storage.isValid()) return false;
  if (info) {
    info->writable = !storage.isReadOnly();
    info->description = QString::fromLocal8Bit(storage.device());
    info->type = QString::fromLatin1(storage.fileSystemType());
    // Devices of removable media and of mounts the user made (udisks) count as removable.
    const QString root = storage.rootPath();
    // A root of /media/disk gives removable and unmountable; a separate /home gives unmountable
    // alone.
    info->removable = root.startsWith(QStringLiteral("/media/")) || root.startsWith(QStringLiteral("/run/media/"));
    info->unmountable = root != QStringLiteral("/");
  }
  return true;
}

}  // namespace vg::Workspace
