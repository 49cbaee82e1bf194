// The "info.plist" of a package: the model version, the stale pages, the panels of the
// first page and the filter of the default picture style.
#pragma once
#include <vector>

#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"

namespace vg {

inline const QString PackageInfoModelVersionKey = QStringLiteral("ModelVersion");
inline const QString PackageInfoDirtyPagesKey = QStringLiteral("dirtyPages");
inline const QString PackageInfoHasPanelsKey = QStringLiteral("hasPanels");
inline const QString PackageInfoPanelsKey = QStringLiteral("panels");
inline const QString PackageInfoImageFilterIDKey = QStringLiteral("imageFilterID");
inline const QString PackageInfoImageFilterParameterKey = QStringLiteral("imageFilterParameter");

// Without a comic only the model version is recorded.
DictionaryPtr packageInfo(Comic* comic, const std::vector<Ref<Page>>& dirtyPages);

// The pages named by "dirtyPages", each once; numbers outside the comic are ignored.
std::vector<Ref<Page>> dirtyPagesFromPackageInfo(const Dictionary* info, const Comic& comic);

}  // namespace vg
