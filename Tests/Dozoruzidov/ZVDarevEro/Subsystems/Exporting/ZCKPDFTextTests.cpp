// Text in exported PDFs: tabs, headers, emoji, bidirectional text and combining marks
// all reach the file as text, and an export whose drawing Cairo refused fails.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "Dozoruzidov/ZVDarevEro/Model/Script/ScriptMetaData.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/Exporting/Printing/ZCKPrintView.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/Exporting/ZCKExporter.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/AttributedString.h"

#include <cairo.h>

using namespace vg;

namespace {

// Falls back to the 12 point user font when Courier Prime is not installed, so the string has a
// font on any machine.
Ref<AttributedString> scriptString(const QString& text) {
  Ref<Font> font = Font::fontWithFamilyFaceSize("Courier Prime", "", 12);
  if (!font) font = Font::userFontOfSize(12);
  Attributes attributes;
  attributes.set(FontAttributeName, Value(font));
  return AttributedString::withString(text, attributes);
}

// The final "-" sends the text to standard output. If the tool fails, the result is empty and the
// searches in the caller fail.
QString pdfText(const QString& path) {
  QProcess toText;
  toText.start("pdftotext", {"-layout", path, "-"});
  toText.waitForFinished(60000);
  return QString::fromUtf8(toText.readAllStandardOutput());
}

// Exports the script through the print view, with its header and footer, as a PDF.
QString exportScript(const QTemporaryDir& dir, const QString& script) {
  // The view is handed plain pointers to the text and the metadata, so the owning references stay
  // in this function until the export is done.
  Ref<AttributedString> text = scriptString(script);
  auto metaData = make<ScriptMetaData>();
  metaData->title = "TITLE";
  metaData->author = "AUTHOR";
  metaData->copyright = "COPYRIGHT";
  ZCKPrintView view(nullptr, {612, 792}, text.get(), metaData.get());
  view.setPrintsHeaderAndFooter(true);
  // Pagination splits the script into pages, so it runs before the page source is made and
  // exported. An error is recorded but does not stop the function, as it must return a string.
  EXPECT_EQ(view.paginate(), std::nullopt);
  std::unique_ptr<ZCKPageSource> pages = makePrintViewPageSource(view);
  const QString path = dir.filePath("script.pdf");
  std::optional<QString> failure = ZCKExporterFactory::exporterNamed("PDF", *pages)->exportTo(path);
  EXPECT_EQ(failure, std::nullopt);
  return pdfText(path);
}

TEST(PDFText, TabsHeadersAndEveryKindOfCharacterReachTheFile) {
  // Without the tool nothing could be read back, so the test is skipped instead of failing.
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext missing";
  QTemporaryDir dir;
  struct Case {
    const char* name;
    QString script;
    QStringList expected;  // pieces of text in the file, in order
  };
  // The emoji, bidirectional, combining and control cases look for the plain words around the
  // special characters, not for those characters themselves. This shows that they do not stop the
  // rest of the line from reaching the file.
  const Case cases[] = {
      {"header only", QStringLiteral("PAGE 1\nJOHN: Hello there."), {"TITLE - AUTHOR", "1", "JOHN: Hello there.", "COPYRIGHT"}},
      {"tabs", QStringLiteral("\tINDENTED\tline\nAfter\t\ttwo tabs\n\t"), {"INDENTED", "line", "After", "two tabs"}},
      {"emoji", QStringLiteral("Smile \U0001F600 and \u2764\uFE0F done"), {"Smile", "done"}},
      {"bidi", QStringLiteral("Hello \u05E9\u05DC\u05D5\u05DD world \u0645\u0631\u062D\u0628\u0627 end"), {"Hello", "world", "end"}},
      {"combining", QStringLiteral("Cafe\u0301 nai\u0308ve e\u0301\u0323 done"), {"done"}},
      {"controls and zero widths", QStringLiteral("A\u0001B\u200BC\u200DD\uFEFFE\u00ADF fin\uFB01 ffi end"), {"end"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString text = exportScript(dir, c.script);
    // Each search starts after the previous match, which checks the order as well as the presence
    // of the pieces. A missing piece leaves the position alone, so the later ones are still looked
    // for.
    qsizetype at = 0;
    for (const QString& piece : c.expected) {
      qsizetype found = text.indexOf(piece, at);
      EXPECT_GE(found, 0) << piece.toStdString() << " in:\n" << text.toStdString();
      if (found >= 0) at = found + piece.size();
    }
  }
}

// A page whose drawing Cairo refuses halfway: its clusters cover one byte of two.
class RefusedPages : public ZCKPageSource {
 public:
  size_t pageCount() const override { return 2; }
  Size pageSize() const override { return {200, 200}; }
  void drawPage(size_t index, GraphicsContext& gc) override {
    gc.setFillColor({0, 0, 1, 1});
    gc.fillRect({{0, 0}, {200, 100}});
    // Both pages get the blue rectangle, but the refused call is made on the first alone, so the
    // second must come out normally in the image export.
    if (index != 0) return;
    cairo_glyph_t glyph{1, 10, 10};
    // The fields are bytes, then glyphs: this cluster covers one byte of "ab". Cairo requires the
    // clusters to cover the whole text and puts the context into an error state when they do not.
    cairo_text_cluster_t cluster{1, 1};
    // Nothing is checked here. The error stays in the context, and it is for the exporter to
    // notice it after drawing.
    cairo_show_text_glyphs(gc.cairoContext(), "ab", 2, &glyph, 1, &cluster, 1, cairo_text_cluster_flags_t(0));
  }
};

TEST(PDFText, ExportsFailWhenCairoRefusesTheDrawing) {
  QTemporaryDir dir;
  RefusedPages pages;
  for (const char* kind : {"PDF", "Images", "CBZ"}) {
    SCOPED_TRACE(kind);
    const QString path = dir.filePath(QString::fromLatin1(kind));
    ZCKExportOptions options;
    // One set of options serves the three kinds; PNG at 72 dpi matters to the image files, whose
    // names are checked below.
    options.fileType = QStringLiteral("png");
    options.dpi = 72;
    std::unique_ptr<ZCKExporter> exporter = ZCKExporterFactory::exporterNamed(kind, pages, options);
    std::optional<QString> failure = exporter->exportTo(path);
    // Wrapped in a string_view so that the characters are compared, not the pointers. PDF and CBZ
    // are single files, so one refused page fails the whole export and nothing may remain at the
    // path.
    if (std::string_view(kind) != "Images") {
      EXPECT_NE(failure, std::nullopt);
      EXPECT_FALSE(QFile::exists(path));
      continue;
    }
    // Image files: the page that failed is named, and the others are written.
    EXPECT_EQ(failure, std::nullopt);
    // Must stop the test when the count is wrong, because front() on an empty list is undefined.
    ASSERT_EQ(exporter->warnings().size(), 1);
    EXPECT_TRUE(exporter->warnings().front().startsWith(QStringLiteral("Unable to export image to: %1/Page_1.png").arg(path)))
        << exporter->warnings().front().toStdString();
    EXPECT_TRUE(exporter->warnings().front().endsWith(QStringLiteral("Reducing the DPI might help.")));
    // The failed page leaves no partial file, and the second keeps its own number instead of
    // moving up to Page_1.
    EXPECT_EQ(QDir(path).entryList(QDir::Files), QStringList{QStringLiteral("Page_2.png")});
  }
}

}  // namespace
