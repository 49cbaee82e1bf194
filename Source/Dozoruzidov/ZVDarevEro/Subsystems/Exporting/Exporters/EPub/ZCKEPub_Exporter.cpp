/*
 * Builds the book as a zip archive: the fixed entries and the navigation first, then an XHTML
 * document and a JPEG for each page as the renderer hands it over, and last the package file that
 * lists them. exportPages drives this, and the other builders only return text for it to add. The
 * package has to wait because a cancel can shorten the book, so its page count is known only at
 * the end. Navigation and package share one identifier, and pageName supplies the names used for
 * entries, manifest ids and links, so these must keep agreeing.
 */
#include "ZCKEPub_Exporter.h"

#include <QUuid>

#include "../../ZCKZipWriter.h"

namespace vg {

namespace {

// The package's unique-identifier attribute points to the dc:identifier element by this id, so
// both places use the same constant.
const QString IdentifierName = QStringLiteral("VignoraID");

// The index is zero-based and not padded: the first page gives Page_0.jpg and Page_0.xhtml. The
// result holds no character that XML would need escaped, so callers insert it as it is.
QString pageName(size_t index, const char* extension) {
  return QStringLiteral("Page_%1.%2").arg(qulonglong(index)).arg(QLatin1String(extension));
}

// Readers start from this entry to find the package, so full-path must equal the name under which
// exportPages adds the package file.
const char* const ContainerFile =
    "<?xml version=\"1.0\"?>\n"
    "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
    "\t<rootfiles>\n"
    "\t\t<rootfile full-path=\"content.opf\" media-type=\"application/oebps-package+xml\"/>\n"
    "\t</rootfiles>\n"
    "</container>";

const char* const DisplayOptions =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><display_options><platform name=\"*\"><option "
    "name=\"fixed-layout\">true</option></platform></display_options>";

// The entry names and media types assume JPEG, so the caller's file type is replaced, as are its
// resolution and page range. Other options pass through unchanged.
ZCKExportOptions epubOptions(ZCKExportOptions options) {
  options.fileType = QStringLiteral("jpg");
  options.dpi = ZCKEPub_Exporter::dpi;
  options.firstPage = 1;  // every page
  options.lastPage = 0;
  return options;
}

}  // namespace

ZCKEPub_Exporter::ZCKEPub_Exporter(ZCKPageSource& pages, ZCKExportOptions options)
    : ZCKExporter(pages, epubOptions(std::move(options))) {}

// The ampersand must be replaced first. Done later, it would escape the ampersands of the entities
// just written, and a less-than sign would end up as &amp;lt; instead of &lt;.
QString ZCKEPub_Exporter::xmlEncoding(QString text) {
  return text.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;").replace('"', "&quot;").replace('\'', "&apos;");
}

// The table of contents has a single entry that opens the first page, however long the comic is.
// That is why it can be written before any page has been rendered.
QByteArray ZCKEPub_Exporter::navigationFile(const QString& identifier) const {
  QString s;
  s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  s += "<!DOCTYPE ncx PUBLIC \"-//NISO//DTD ncx 2005-1//EN\" \"http://www.daisy.org/z3986/2005/ncx-2005-1.dtd\">\n";
  s += "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\">\n";
  s += "<head>\n";
  // The book's identifier, as the package's dc:identifier holds it.
  s += QStringLiteral("<meta name=\"dtb:uid\" content=\"%1\"/>\n").arg(xmlEncoding(identifier));
  s += "<meta name=\"dtb:depth\" content=\"0\"/>\n";
  s += "<meta name=\"dtb:totalPageCount\" content=\"0\"/>\n";
  s += "<meta name=\"dtb:maxPageNumber\" content=\"0\"/>\n";
  s += "</head>\n<docTitle>\n";
  s += QStringLiteral("<text>%1</text>\n").arg(xmlEncoding(comicName));
  s += "</docTitle>\n<navMap>\n<navPoint id=\"navPoint-1\" playOrder=\"1\">\n<navLabel>\n<text>Start</text>\n</navLabel>\n";
  s += QStringLiteral("<content src=\"%1\"/>\n").arg(pageName(0, "xhtml"));
  s += "</navPoint>\n</navMap>\n</ncx>";
  return s.toUtf8();
}

// The viewport and the body get the same whole-pixel size, with fractions cut off: 1024.7 becomes
// 1024. The image carries no size in the markup, so it shows at its natural size.
QByteArray ZCKEPub_Exporter::pageDocument(size_t index, Size pixels) {
  const int w = int(pixels.width), h = int(pixels.height);
  const QString jpeg = pageName(index, "jpg");
  QString s;
  s += "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\n";
  s += "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" \"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\n";
  s += "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n";
  s += "\t<head>\n";
  s += QStringLiteral("\t\t<meta name=\"viewport\" content=\"width=%1, height=%2\"></meta>\n").arg(w).arg(h);
  s += "\t\t<title></title>\n\t</head>\n";
  s += QStringLiteral("\t<body style='width:%1px; height: %2px; margin: 0px;'>\n").arg(w).arg(h);
  // One arg() call fills both %1 markers.
  s += QStringLiteral("\t\t<div><img alt=\"%1\" src=\"%1\" /></div>\n").arg(jpeg);
  s += "\t</body>\n</html>";
  return s.toUtf8();
}

// The page count passed in must be the number of pages already in the archive, since the manifest
// may name only entries that exist. Three pages give six page items, an image and a document each,
// but three spine entries, because the spine sets the reading order of the documents alone.
QByteArray ZCKEPub_Exporter::packageFile(const QString& identifier, size_t pageCount) const {
  QString s;
  s += "<?xml version=\"1.0\"?>\n";
  s += QStringLiteral("<package xmlns=\"http://www.idpf.org/2007/opf\" unique-identifier=\"%1\" version=\"2.0\">\n")
           .arg(IdentifierName);
  s += "\t<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
       "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:opf=\"http://www.idpf.org/2007/opf\">\n";
  s += QStringLiteral("\t\t<dc:title>%1</dc:title>\n").arg(xmlEncoding(title));
  s += QStringLiteral("\t\t<dc:creator>%1</dc:creator>\n").arg(xmlEncoding(author));
  s += "\t\t<dc:language xsi:type=\"dcterms:RFC3066\">en</dc:language>\n";
  s += QStringLiteral("\t\t<dc:identifier id=\"%1\" opf:scheme=\"URI\">%2</dc:identifier>\n")
           .arg(IdentifierName, xmlEncoding(identifier));
  s += QStringLiteral("\t\t<dc:subject>%1</dc:subject>\n").arg(xmlEncoding(genre));
  // The cover is named by manifest id, not by path; this works because each image's id below is
  // its file name.
  s += QStringLiteral("\t\t<meta name=\"cover\" content=\"%1\"/>\n").arg(pageName(0, "jpg"));
  s += "\t</metadata>\n\t<manifest>\n";
  s += "\t\t<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>\n";
  for (size_t i = 0; i < pageCount; ++i) {
    s += QStringLiteral("\t\t<item id=\"%1\" href=\"%1\" media-type=\"image/jpeg\"/>\n").arg(pageName(i, "jpg"));
    s += QStringLiteral("\t\t<item id=\"%1\" href=\"%1\" media-type=\"application/xhtml+xml\"/>\n")
             .arg(pageName(i, "xhtml"));
  }
  // The toc attribute refers to the manifest item with the id ncx above.
  s += "\t</manifest>\n\t<spine toc=\"ncx\">\n";
  for (size_t i = 0; i < pageCount; ++i)
    s += QStringLiteral("\t\t<itemref idref=\"%1\"/>\n").arg(pageName(i, "xhtml"));
  s += "\t</spine>\n\t<guide>\n";
  s += QStringLiteral("\t\t<reference type=\"cover\" title=\"Cover\" href=\"%1\"/>\n").arg(pageName(0, "xhtml"));
  s += QStringLiteral("\t\t<reference type=\"bodymatter\" title=\"Start\" href=\"%1\"/>\n").arg(pageName(0, "xhtml"));
  s += "\t</guide>\n</package>";
  return s.toUtf8();
}

// After a cancel the archive is still committed, but the cancelled value is returned, so the
// caller can tell a shortened book from a full one. Other errors return before commit().
std::optional<QString> ZCKEPub_Exporter::exportPages(const QString& path, const ZCKExportProgress& progress,
                                                     const ZCKExportCancel& cancel) {
  // Made anew for each export, so exporting the same comic twice gives two different identifiers.
  const QString identifier = QStringLiteral("urn:uuid:") + QUuid::createUuid().toString(QUuid::WithoutBraces);
  ZCKZipWriter zip(path);
  if (std::optional<QString> error = zip.open()) return error;
  using Z = ZCKZipWriter;
  // EPUB requires mimetype to be the first entry and to be stored uncompressed, so keep it at the
  // head of this list.
  for (auto [name, data, compression] :
       {std::tuple{QStringLiteral("mimetype"), QByteArray("application/epub+zip"), Z::Stored},
        std::tuple{QStringLiteral("META-INF/container.xml"), QByteArray(ContainerFile), Z::Deflated},
        std::tuple{QStringLiteral("META-INF/com.apple.ibooks.display-options.xml"), QByteArray(DisplayOptions),
                   Z::Deflated},
        std::tuple{QStringLiteral("toc.ncx"), navigationFile(identifier), Z::Deflated}})
    if (std::optional<QString> error = zip.add(name, data, compression)) return error;
  const size_t count = pages().pageCount();
  // The source reports one page size for the whole comic, so it is converted once and used for
  // each page document.
  const Size pixels = pixelSizeForPage(pages().pageSize(), dpi);
  size_t written = 0;
  // Cancelling takes effect once a page is in the book: a book has at least its cover.
  const std::optional<QString> ended = renderAndEncodePages(
      pages(), 0, count - 1, options(), [&] { return written > 0 && cancel && cancel(); },
      [&](size_t i, const QByteArray& jpeg) -> std::optional<QString> {
        // Messages count pages from one while entries count from zero: a failure at index 0
        // reports page 1, whose files would have been Page_0.
        if (jpeg.isEmpty()) return QStringLiteral("Unable to render page %1").arg(i + 1);
        if (std::optional<QString> failed = zip.add(pageName(i, "xhtml"), pageDocument(i, pixels), Z::Deflated))
          return failed;
        // JPEG data gains next to nothing from deflating.
        if (std::optional<QString> failed = zip.add(pageName(i, "jpg"), jpeg, Z::Stored)) return failed;
        // Raised only once both entries are in, so the package never lists half a page. It is a
        // true count as long as pages arrive in order from index 0.
        written = i + 1;
        if (progress) progress(written, count);
        return std::nullopt;
      });
  if (ended && ended != ZCKExportCancelledError) return ended;
  // A cancelled export still closes a valid book, of the pages done.
  if (std::optional<QString> error = zip.add(QStringLiteral("content.opf"), packageFile(identifier, written), Z::Deflated))
    return error;
  if (std::optional<QString> error = zip.commit()) return error;
  return ended;
}

}  // namespace vg
