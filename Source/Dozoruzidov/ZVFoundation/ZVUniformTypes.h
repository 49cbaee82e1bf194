// Uniform type identifiers for file-name extensions: the system's own document
// types, then the shared MIME database, with a conformance hierarchy.
#pragma once
#include <QString>

namespace vg {

extern const QString ZVArchiveTypeIdentifier;   // "com.zevrant.vignora.format.archive"
extern const QString ZVBundleTypeIdentifier;    // "com.zevrant.vignora.format.bundle"
extern const QString ZVTemplateTypeIdentifier;  // "com.zevrant.vignora.format.template"

// The preferred identifier for an extension (without the dot, any case); a
// dynamic identifier ("dyn.") for extensions no table knows; empty for none.
QString ZVPreferredTypeIdentifierForExtension(const QString& extension);
// The identifier of a MIME type the tables know (the document types' own included);
// empty for others.
QString ZVTypeIdentifierForMIMEType(const QString& mimeType);
// Whether `type` is `conformsTo` or inherits from it.
bool ZVTypeConformsTo(const QString& type, const QString& conformsTo);

}  // namespace vg
