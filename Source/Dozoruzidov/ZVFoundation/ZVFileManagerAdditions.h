// File-manager helpers: unique names in a folder, paths relative to the resource or
// home folder, alias resolution (which resolves nothing) and copying a folder's items.
#pragma once
#include <optional>

#include "Platform/Foundation/Error.h"

namespace vg {

// folder/prefix.extension, or the first free of folder/"prefix N".extension for
// N = 2, 3, ...; the name is not reserved. The path stays inside the folder: a slash
// in the prefix becomes a dash, and an empty, "." or ".." prefix reads "Untitled".
QString uniqueFileInDirectory(const QString& folder, const QString& prefix, const QString& extension);

// A path inside the resource folder becomes relative to it, one inside the home
// folder becomes "~/..."; any other path is returned unchanged.
QString convertToRelativePath(const QString& path);
// The inverse: "/..." unchanged, "~..." with the home folder expanded, anything else
// inside the resource folder.
QString convertFromRelativePath(const QString& path);

// Aliases do not exist here: no path is an alias and every path resolves to itself.
std::optional<QString> pathResolvedResolvingEmbeddedAliases(const QString& path, bool resolveEmbedded);
bool isAliasPath(const QString& path);
QString resolveAliasPathResolvingEmbeddedAliases(const QString& path, bool resolveEmbedded);
QString resolveAliasPath(const QString& path);

// Copies each item of `source` into the existing folder `destination`; items whose
// name already exists there are skipped and logged. False, with the error, when the
// source cannot be listed or an item fails to copy (the other items are still copied).
bool copyContentsOfURLToExistingURL(const QString& source, const QString& destination, Ref<Error>* error = nullptr);

}  // namespace vg
