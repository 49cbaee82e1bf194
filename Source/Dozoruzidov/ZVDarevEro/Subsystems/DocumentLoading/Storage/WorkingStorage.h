// The application's private temporary folder and the documents' working folders in it.
// Each working folder is registered when made and removed when the application quits
// (a document's folder outlives the document, so that what was copied from it still
// pastes), or sooner when it is given up.
#pragma once
#include <QString>
#include <QStringList>
#include <functional>

#include "Platform/Foundation/Error.h"

namespace vg::WorkingStorage {

// The folder this process keeps its documents' working folders in, named after the
// process: made on first use, readable by this user only.
QString temporaryFolder(Ref<Error>* error = nullptr);
// Removes, from `parent`, the process folders ("vignora-<pid>-XXXXXX") of this user
// whose process no longer runs; answers the folders removed. Run before this process
// makes its own.
QStringList sweepAbandonedFolders(const QString& parent);
// Uses another folder from now on (an empty path returns to the process's own).
void setTemporaryFolder(const QString& path);

// The folder name for a document's display name: "/" becomes ": ", blanks at both ends
// go; a name that could leave the folder becomes "Untitled".
QString folderNameForDisplayName(const QString& displayName);
// A new private folder for the document, or a unique sibling "<name> @XXXXXX" when the
// name is taken; empty, with the error, when neither can be made.
QString createForDisplayName(const QString& displayName, Ref<Error>* error = nullptr);

// Told of every working folder made from now on (the application records them for its
// clean-up at quit); none stops it.
void setFolderMadeObserver(std::function<void(const QString& folder)> observer);

// Keeps `keeper` (what describes the folder's content, such as a closed document's
// picture records) alive as long as the folder is registered.
void keepWithFolder(const QString& folder, Ref<Object> keeper);
// Removes a working folder made above and forgets it; other paths are left alone.
void remove(const QString& folder);
// Removes every working folder still registered (run when the application quits).
void removeAll();
QStringList registeredFolders();

}  // namespace vg::WorkingStorage
