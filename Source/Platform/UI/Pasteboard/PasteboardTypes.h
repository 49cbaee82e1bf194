// Pasteboard types and their MIME types: the standard ones map to the desktop's
// (text/plain, image/png, text/uri-list...), any other type to
// application/x-vignora.<Type>. Custom type names are letters, digits, '.', '-' and '_'.
#pragma once
#include <QByteArray>
#include <QStringList>

namespace vg {

extern const QString PasteboardTypeString;   // "public.utf8-plain-text"
extern const QString PasteboardTypePNG;      // "public.png"
extern const QString PasteboardTypeTIFF;     // "public.tiff"
extern const QString PasteboardTypePDF;      // "com.adobe.pdf"
extern const QString PasteboardTypeFileURL;  // "public.file-url"
extern const QString PasteboardTypeURL;      // "public.url"
extern const QString PasteboardTypeHTML;     // "public.html"
extern const QString PasteboardTypeRTF;      // "public.rtf"

// The MIME type of a pasteboard type; empty for a malformed custom name.
QString mimeTypeForPasteboardType(const QString& type);
// The pasteboard type of a MIME type; empty for MIME types we do not read.
QString pasteboardTypeForMimeType(const QString& mime);
bool isValidCustomPasteboardType(const QString& type);

// The local files a file-URL list (text/uri-list) names, in order: comment lines,
// other schemes and files of other hosts are left out, never fetched.
QStringList localFilesInFileURLList(const QByteArray& list);

}  // namespace vg
