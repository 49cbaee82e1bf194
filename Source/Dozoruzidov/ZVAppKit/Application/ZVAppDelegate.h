// The general application kit's delegate: the one delegate of the run (the application
// controller), opening the files handed to the program, and the clean-up when it quits.
// The comic kit's and the program's delegates derive from it; each launch step calls the
// base class's first.
#pragma once
#include <QStringList>

#include "Platform/UI/Application/Application.h"

namespace vg {

class ZVAppDelegate : public Object, public ApplicationDelegate {
  VG_OBJECT(ZVAppDelegate, Object)

 public:
  ZVAppDelegate();
  ~ZVAppDelegate() override;
  // The delegate made last and still alive; null when there is none.
  static ZVAppDelegate* appController();

  // Before the program's first window. Subclasses call this first.
  virtual void applicationWillFinishLaunching() {}
  // Opens each file in order; one that fails does not keep the others from opening.
  void openFiles(const QStringList& paths);
  // Opens one file (the program's delegate answers); false when it could not be opened.
  virtual bool openFileFromSystem(const QString& path) {
    (void)path;
    return false;
  }
  virtual bool applicationShouldOpenUntitledFile() const { return true; }
  // Removes the documents' working folders, then answers that the program may quit.
  TerminateReply applicationShouldTerminate(Application& application) override;
  // The working folders of the documents, removed when the program quits.
  virtual void removeDocumentTempPaths() {}
  // The type identifiers of the program's documents (none here).
  virtual QStringList documentTypes() const { return {}; }
  // Whether a working folder must be left alone when the program quits.
  virtual bool shouldIgnoreTempPath(const QString& path) const {
    (void)path;
    return false;
  }
};

}  // namespace vg
