#include "Dozoruzidov/ZVAppKit/Application/ZVAppDelegate.h"

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"

namespace vg {

VG_DEFINE_CLASS(ZVAppDelegate)

namespace {
WeakRef<ZVAppDelegate>& applicationController() {
  static WeakRef<ZVAppDelegate> controller;
  return controller;
}
}  // namespace

ZVAppDelegate::ZVAppDelegate() { applicationController() = WeakRef<ZVAppDelegate>(this); }

ZVAppDelegate::~ZVAppDelegate() {
  if (applicationController().identity() == this) applicationController() = WeakRef<ZVAppDelegate>();
}

ZVAppDelegate* ZVAppDelegate::appController() { return applicationController().lock().get(); }

void ZVAppDelegate::openFiles(const QStringList& paths) {
  ZVLogInfo("opening file: %@", paths.join(QStringLiteral(", ")));
  for (const QString& path : paths) openFileFromSystem(path);
}

TerminateReply ZVAppDelegate::applicationShouldTerminate(Application&) {
  removeDocumentTempPaths();
  return TerminateReply::Now;
}

}  // namespace vg
