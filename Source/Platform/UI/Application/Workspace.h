// The desktop's services for other applications' documents: opening an address in the
// user's browser and a file in its default application, and what is known of the file
// system that holds a path.
#pragma once
#include <QString>
#include <QUrl>
#include <functional>

namespace vg::Workspace {

// Hands the address to the desktop; false when nothing took it.
bool openURL(const QUrl& url);
// Opens the file in the desktop's default application; false when it does not exist.
bool openFile(const QString& path);

// Replaces the desktop while set (tests): every address opened goes to `handler`.
void setOpenHandler(std::function<bool(const QUrl&)> handler);

struct FileSystemInfo {
  bool removable = false;
  bool writable = false;
  bool unmountable = false;
  QString description;  // the device
  QString type;         // "ext4", "nfs4"...; empty when unknown
};
// What is known of the file system holding `path`; false when nothing could be read.
bool getFileSystemInfoForPath(const QString& path, FileSystemInfo* info);

}  // namespace vg::Workspace
