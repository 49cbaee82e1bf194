/*
 * Locates the support files for page formats and user layouts, sets the autosave delay and ties
 * working folders to the cleanup of temporary paths. The constructor installs an observer on
 * WorkingStorage that records the folders it reports, and removeDocumentTempPaths later clears
 * those records before emptying the storage itself.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentWindow/Application/ZCKAppDelegate.h"

#include <QStandardPaths>

#include "Dozoruzidov/ZVDarevEro/Subsystems/DocumentLoading/Storage/WorkingStorage.h"
#include "Platform/Foundation/Documents/Document.h"

namespace vg {

VG_DEFINE_CLASS(ZCKAppDelegate)

QString ZCKAppDelegate::applicationSupportFolderForDomain(unsigned domain) {
  // QStringList::value gives an empty string for an index past the end, so a missing location
  // reaches the two path functions as an empty folder, and they return an empty path rather than
  // one at the root.
  const QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
  // The user's own folder comes first, the system's after it.
  if (domain & ZCKUserDomainMask) return folders.value(0);
  return folders.value(1);
}

QString ZCKAppDelegate::pageFormatsPathForDomain(unsigned domain) {
  const QString folder = applicationSupportFolderForDomain(domain);
  return folder.isEmpty() ? QString() : folder + QStringLiteral("/PageFormats.plist");
}

QString ZCKAppDelegate::layoutsPathForDomain(unsigned domain) {
  const QString folder = applicationSupportFolderForDomain(domain);
  return folder.isEmpty() ? QString() : folder + QStringLiteral("/User Layouts");
}

void ZCKAppDelegate::applicationWillFinishLaunching() {
  ZVAppDelegate::applicationWillFinishLaunching();
  Document::setAutosavingDelay(30);
}

ZCKAppDelegate::ZCKAppDelegate() {
  WorkingStorage::setFolderMadeObserver([](const QString& folder) { addDocumentTempPathForCleanup(folder); });
}

void ZCKAppDelegate::removeDocumentTempPaths() {
  // The recorded folders first, each failure told; then whatever is still registered.
  ZVAppDelegate::removeDocumentTempPaths();
  WorkingStorage::removeAll();
}

}  // namespace vg
