// The page pictures a package keeps: "Thumbnails/Page-%03d.jpg" for each page,
// "Thumbnails/TemplatePage-%03d.jpg" for each template page and the first page as
// "QuickLook/Thumbnail.png", each fitted within 512 x 512.
#pragma once
#include <functional>
#include <vector>

#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVFoundation/ZVDocumentFileAccess.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Graphics/BitmapImage.h"

namespace vg {

// The page drawn on white, fitted within `maximumSide` pixels and never enlarged.
Ref<BitmapImage> renderPageThumbnail(Page& page, double maximumSide);
// The thumbnail name of page `index` (from 0), without extension: "Page-001" for the first.
QString pageThumbnailName(size_t index);
// The thumbnail name of template page `index` (from 0): "TemplatePage-001" for the first.
QString templatePageThumbnailName(size_t index);
// Gives each template page its stored thumbnail ("jpg", else "tiff"), or none. A
// template stores the pages it offers under the page names and is not kept open, so
// its pictures are read into memory.
void readTemplatePageThumbnails(Comic& comic, const QString& packagePath, bool isTemplate);

// Writes the thumbnails of a package. Only the pages in `stale` and the pages without a
// thumbnail are rendered (each keeps its new thumbnail and is added to `rendered`); the
// others reuse the file of the thumbnail they hold. Every thumbnail ends as a file of
// `store` (a folder of the document's own, whose files are written once and never
// rewritten), which the page's thumbnail then references; the package gets a file put
// there from `sources` (a copy unless they allow otherwise). `alongside`, when given,
// runs on the calling thread while the rendered thumbnails are encoded and written on
// another; its failure fails the whole.
bool writePackageThumbnails(Comic& comic, const QString& packagePath, const QString& store,
                            const PackageFileSources& sources, const std::vector<Ref<Page>>& stale,
                            std::vector<Page*>& rendered, Ref<Error>* error,
                            const std::function<bool(Ref<Error>*)>& alongside = {});

}  // namespace vg
