/*
 * Translates between pasteboard type names and MIME types, and picks the local files out of a URL
 * list. Both directions search one table of standard pairs first and then fall back to a prefix
 * that carries custom names; an empty string is the answer for a name that fits neither.
 */
#include "Platform/UI/Pasteboard/PasteboardTypes.h"

#include <QRegularExpression>
#include <QUrl>
#include <array>
#include <utility>

namespace vg {

const QString PasteboardTypeString = QStringLiteral("public.utf8-plain-text");
const QString PasteboardTypePNG = QStringLiteral("public.png");
const QString PasteboardTypeTIFF = QStringLiteral("public.tiff");
const QString PasteboardTypePDF = QStringLiteral("com.adobe.pdf");
const QString PasteboardTypeFileURL = QStringLiteral("public.file-url");
const QString PasteboardTypeURL = QStringLiteral("public.url");
const QString PasteboardTypeHTML = QStringLiteral("public.html");
const QString PasteboardTypeRTF = QStringLiteral("public.rtf");

namespace {

const QString CustomPrefix = QStringLiteral("application/x-vignora.");

// The table holds the addresses of the constants, so their text is read at lookup and not copied
// here.
const std::array<std::pair<const QString*, const char*>, 8>& standardTypes() {
  static const std::array<std::pair<const QString*, const char*>, 8> table{{
      {&PasteboardTypeString, "text/plain"},
      {&PasteboardTypePNG, "image/png"},
      {&PasteboardTypeTIFF, "image/tiff"},
      {&PasteboardTypePDF, "application/pdf"},
      {&PasteboardTypeFileURL, "text/uri-list"},
      {&PasteboardTypeURL, "text/x-moz-url"},
      {&PasteboardTypeHTML, "text/html"},
      {&PasteboardTypeRTF, "text/rtf"},
  }};
  return table;
}

}  // namespace

bool isValidCustomPasteboardType(const QString& type) {
  if (type.isEmpty() || type.size() > 200) return false;
  // isLetterOrNumber() accepts letters of all scripts, so the test below 128 narrows it to ASCII:
  // 'é' (233) is refused.
  for (QChar c : type)
    if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'.' && c != u'-' && c != u'_') return false;
  return true;
}

QString mimeTypeForPasteboardType(const QString& type) {
  // The table goes first because a standard name such as "public.png" would also pass as a custom
  // one. "com.example.shape" is not in it and becomes "application/x-vignora.com.example.shape".
  for (const auto& [name, mime] : standardTypes())
    if (*name == type) return QString::fromLatin1(mime);
  return isValidCustomPasteboardType(type) ? CustomPrefix + type : QString();
}

QString pasteboardTypeForMimeType(const QString& mime) {
  for (const auto& [name, standard] : standardTypes())
    if (mime == QLatin1String(standard)) return *name;
  // These two spellings are understood on reading only; mimeTypeForPasteboardType() gives
  // "text/plain" and "text/rtf".
  if (mime == QLatin1String("text/plain;charset=utf-8")) return PasteboardTypeString;
  if (mime == QLatin1String("application/rtf")) return PasteboardTypeRTF;
  if (mime.startsWith(CustomPrefix)) {
    // The rest is checked again since the MIME name may come from elsewhere; the bare prefix
    // leaves an empty name, which is refused.
    const QString type = mime.mid(CustomPrefix.size());
    return isValidCustomPasteboardType(type) ? type : QString();
  }
  return QString();
}

QStringList localFilesInFileURLList(const QByteArray& list) {
  static const QRegularExpression lineBreaks(QStringLiteral("[\r\n]+"));
  QStringList files;
  for (const QString& line : QString::fromUtf8(list).split(lineBreaks, Qt::SkipEmptyParts)) {
    if (line.startsWith(u'#')) continue;
    const QUrl url(line.trimmed(), QUrl::StrictMode);
    if (url.isValid() && url.isLocalFile() && url.host().isEmpty()) files << url.toLocalFile();
  }
  return files;
}

}  // namespace vg
