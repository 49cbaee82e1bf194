/*
 * Maps file extensions and MIME types to uniform type identifiers and answers conformance
 * questions about them. An extension is looked up among the document types first, then in Qt's
 * MIME database, whose answer is translated through the MIME table; what neither covers becomes a
 * dynamic identifier with the MIME name or extension after a fixed prefix. Conformance walks
 * upwards from a type, taking parents from the hierarchy table or, for dynamic identifiers,
 * working them out from the text after the prefix. The tables are built once and shared by all
 * lookups.
 */
#include "Dozoruzidov/ZVFoundation/ZVUniformTypes.h"

#include <QHash>
#include <QMimeDatabase>
#include <QSet>
#include <QStringList>

namespace vg {

const QString ZVArchiveTypeIdentifier = QStringLiteral("com.zevrant.vignora.format.archive");
const QString ZVBundleTypeIdentifier = QStringLiteral("com.zevrant.vignora.format.bundle");
const QString ZVTemplateTypeIdentifier = QStringLiteral("com.zevrant.vignora.format.template");

namespace {

// These prefixes are a contract between two functions: ZVPreferredTypeIdentifierForExtension puts
// them in front, and parentsOf recognizes them and cuts the MIME name out again.
const QString MimePrefix = QStringLiteral("dyn.mime.");
const QString ExtensionPrefix = QStringLiteral("dyn.ext.");

struct Tables {
  QHash<QString, QString> documentTypes;  // extension -> identifier
  QHash<QString, QString> byMime;         // MIME type -> identifier
  QHash<QString, QStringList> parents;    // identifier -> identifiers it conforms to
};

const Tables& tables() {
  // Built on the first call, which C++ makes thread-safe; afterwards the tables are only read, so
  // callers need no lock. Nothing in this initializer may call tables() itself.
  static const Tables t = [] {
    Tables t;
    // Keys are lower case, as the lookup lowers the extension first. Being asked before the MIME
    // database, these entries hold whether or not the system knows the document types.
    t.documentTypes = {
        {QStringLiteral("vignora"), ZVArchiveTypeIdentifier},
        {QStringLiteral("comicdoc"), ZVBundleTypeIdentifier},
        {QStringLiteral("xgtemplate"), ZVTemplateTypeIdentifier},
        {QStringLiteral("xg2arc"), QStringLiteral("com.zevrant.vignora2.archive")},
        {QStringLiteral("xg2doc"), QStringLiteral("com.zevrant.vignora2.document")},
        {QStringLiteral("comic"), QStringLiteral("com.zevrant.vignora.document")},
    };
    // The names have to be the canonical ones: lookups compare the exact text that
    // QMimeType::name() gives and resolve no alias.
    const std::pair<const char*, const char*> mimeTypes[] = {
        {"image/png", "public.png"},
        {"image/jpeg", "public.jpeg"},
        {"image/tiff", "public.tiff"},
        {"image/gif", "com.compuserve.gif"},
        {"image/bmp", "com.microsoft.bmp"},
        {"image/jp2", "public.jpeg-2000"},
        {"image/heif", "public.heif"},
        {"image/webp", "org.webmproject.webp"},
        {"image/vnd.microsoft.icon", "com.microsoft.ico"},
        {"image/svg+xml", "public.svg-image"},
        {"application/pdf", "com.adobe.pdf"},
        {"application/postscript", "com.adobe.postscript"},
        {"text/plain", "public.plain-text"},
        {"application/rtf", "public.rtf"},
        {"application/xml", "public.xml"},
        {"text/html", "public.html"},
        {"application/json", "public.json"},
        {"text/csv", "public.comma-separated-values-text"},
        {"application/x-plist", "com.apple.property-list"},
        {"application/zip", "public.zip-archive"},
        {"application/gzip", "org.gnu.gnu-zip-archive"},
        {"audio/mpeg", "public.mp3"},
        {"audio/x-wav", "com.microsoft.waveform-audio"},
        {"audio/x-aiff", "public.aiff-audio"},
        {"video/mp4", "public.mpeg-4"},
        {"video/quicktime", "com.apple.quicktime-movie"},
        // The document types, as Resources/Linux/vignora.xml declares them.
        {"application/x-vignora-archive", "com.zevrant.vignora.format.archive"},
        {"application/x-vignora-document", "com.zevrant.vignora.format.bundle"},
        {"application/x-vignora-template", "com.zevrant.vignora.format.template"},
    };
    for (auto [mime, identifier] : mimeTypes) t.byMime.insert(QString::fromLatin1(mime), QString::fromLatin1(identifier));
    // Each type with the types it conforms to, blank separated.
    const std::pair<const char*, const char*> hierarchy[] = {
        {"public.png", "public.image"},
        {"public.jpeg", "public.image"},
        {"public.tiff", "public.image"},
        {"com.compuserve.gif", "public.image"},
        {"com.microsoft.bmp", "public.image"},
        {"public.jpeg-2000", "public.image"},
        {"public.heif", "public.image"},
        {"org.webmproject.webp", "public.image"},
        {"com.microsoft.ico", "public.image"},
        {"public.svg-image", "public.image public.xml"},
        {"public.image", "public.data public.content"},
        {"com.adobe.pdf", "public.data public.composite-content"},
        {"com.adobe.postscript", "public.data public.composite-content"},
        {"public.composite-content", "public.content"},
        {"public.plain-text", "public.text"},
        {"public.rtf", "public.text"},
        {"public.xml", "public.text"},
        {"public.html", "public.text"},
        {"public.json", "public.text"},
        {"public.comma-separated-values-text", "public.text"},
        {"public.text", "public.data public.content"},
        {"com.apple.property-list", "public.data"},
        {"public.zip-archive", "public.archive"},
        {"org.gnu.gnu-zip-archive", "public.archive"},
        {"public.archive", "public.data"},
        {"public.mp3", "public.audio"},
        {"com.microsoft.waveform-audio", "public.audio"},
        {"public.aiff-audio", "public.audio"},
        {"public.audio", "public.audiovisual-content"},
        {"public.mpeg-4", "public.movie"},
        {"com.apple.quicktime-movie", "public.movie"},
        {"public.movie", "public.audiovisual-content"},
        {"public.audiovisual-content", "public.data public.content"},
        {"public.data", "public.item"},
        {"public.directory", "public.item"},
        {"com.apple.package", "public.directory"},
        {"com.zevrant.vignora.format.archive", "public.zip-archive public.composite-content"},
        {"com.zevrant.vignora.format.bundle", "com.apple.package public.composite-content"},
        {"com.zevrant.vignora.format.template", "com.apple.package public.composite-content"},
        {"com.zevrant.vignora2.archive", "public.zip-archive public.composite-content"},
        {"com.zevrant.vignora2.document", "com.apple.package public.composite-content"},
        {"com.zevrant.vignora.document", "com.apple.package public.composite-content"},
    };
    // Only direct parents are stored; ZVTypeConformsTo climbs the rest. "public.svg-image" gets
    // the two parents "public.image" and "public.xml".
    for (auto [type, parents] : hierarchy)
      t.parents.insert(QString::fromLatin1(type), QString::fromLatin1(parents).split(u' '));
    return t;
  }();
  return t;
}

// What a MIME type conforms to: the identifiers of its ancestors in the MIME
// database and the broad kind of its top-level media type.
QStringList parentsOfMimeType(const QString& mimeName) {
  QMimeDatabase db;
  QMimeType mime = db.mimeTypeForName(mimeName);
  QStringList names = mime.isValid() ? mime.allAncestors() : QStringList();
  // The type itself joins its ancestors so that its own media type counts, even when the database
  // does not know the name: "image/x-foo" then still yields "public.image" and "public.data".
  names.prepend(mimeName);
  QStringList result;
  for (const QString& name : names) {
    QString known = tables().byMime.value(name);
    // The type's own identifier is left out, since it is not its own parent; only ancestors with
    // an entry in the table add theirs. Repeats in the result do no harm, as the walk in
    // ZVTypeConformsTo skips types it has seen.
    if (!known.isEmpty() && name != mimeName) result << known;
    if (name.startsWith(QLatin1String("image/"))) result << QStringLiteral("public.image");
    else if (name.startsWith(QLatin1String("text/"))) result << QStringLiteral("public.text");
    else if (name.startsWith(QLatin1String("audio/"))) result << QStringLiteral("public.audio");
    else if (name.startsWith(QLatin1String("video/"))) result << QStringLiteral("public.movie");
  }
  result << QStringLiteral("public.data");
  return result;
}

// A type that is neither dynamic nor in the hierarchy has no parents, so it conforms to nothing
// but itself.
QStringList parentsOf(const QString& type) {
  if (type.startsWith(MimePrefix)) return parentsOfMimeType(type.mid(MimePrefix.size()));
  if (type.startsWith(ExtensionPrefix)) return {QStringLiteral("public.data")};
  return tables().parents.value(type);
}

}  // namespace

QString ZVPreferredTypeIdentifierForExtension(const QString& extension) {
  if (extension.isEmpty()) return {};
  QString lower = extension.toLower();
  QString document = tables().documentTypes.value(lower);
  if (!document.isEmpty()) return document;
  QMimeDatabase db;
  // Only the made-up name is matched; no file is opened. The extension keeps its case here,
  // because the MIME database can hold case-sensitive patterns.
  QMimeType mime = db.mimeTypeForFile(QStringLiteral("file.") + extension, QMimeDatabase::MatchExtension);
  // The default type means that no pattern matched, so it is treated like an invalid one: an
  // unknown "Foo" becomes "dyn.ext.foo".
  if (!mime.isValid() || mime.isDefault()) return ExtensionPrefix + lower;
  QString known = tables().byMime.value(mime.name());
  return known.isEmpty() ? MimePrefix + mime.name() : known;
}

// The text is matched exactly: an alias, or a value with parameters such as "text/html;
// charset=utf-8", gives an empty string.
QString ZVTypeIdentifierForMIMEType(const QString& mimeType) { return tables().byMime.value(mimeType); }

// Depth-first search with a list as the stack. Asking whether the bundle type is a
// "public.directory" first follows its last parent, "public.composite-content", to its end at
// "public.content", then goes on with "com.apple.package" and finds the directory as its parent.
bool ZVTypeConformsTo(const QString& type, const QString& conformsTo) {
  if (type.isEmpty() || conformsTo.isEmpty()) return false;
  QStringList pending{type};
  QSet<QString> seen;
  while (!pending.isEmpty()) {
    QString current = pending.takeLast();
    if (current == conformsTo) return true;
    // Types with several parents reach "public.content" or "public.data" by more than one way;
    // each is expanded once, which also ends the walk if the parents ever form a circle.
    if (seen.contains(current)) continue;
    seen.insert(current);
    pending += parentsOf(current);
  }
  return false;
}

}  // namespace vg
