// Developer tool: opens a document and renders each page to a PNG file and all pages to
// one PDF, to look at what the model draws.
//   RenderDocument <document> <output folder> [--scale <factor>]
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/DocumentLoading/ZCKBaseDocument.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/Exporting/Imaging/ZCKPageImager.h"
#include "Dozoruzidov/ZVFoundation/ZVUniformTypes.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/Graphics/PDFContext.h"

using namespace vg;

namespace {

int fail(const QString& message) {
  std::fprintf(stderr, "RenderDocument: %s\n", qPrintable(message));
  return 1;
}

QString documentTypeOf(const QString& path) {
  QString type = ZVPreferredTypeIdentifierForExtension(QFileInfo(path).suffix());
  if (type == ZCKTemplateUTIType || type == ZCKArchiveUTIType || type == ZCKDocumentUTIType) return type;
  return QFileInfo(path).isDir() ? ZCKDocumentUTIType : ZCKArchiveUTIType;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  double scale = 1;
  if (int at = int(args.indexOf(QStringLiteral("--scale"))); at >= 0) {
    bool ok = false;
    scale = at + 1 < args.size() ? args[at + 1].toDouble(&ok) : 0;
    if (!ok || !(scale > 0 && scale <= 16)) return fail(QStringLiteral("--scale wants a factor above 0, at most 16"));
    args.remove(at, 2);
  }
  if (args.size() != 2) return fail(QStringLiteral("usage: RenderDocument <document> <output folder> [--scale <factor>]"));
  const QString source = args[0], output = args[1];
  if (!QDir().mkpath(output)) return fail(QStringLiteral("cannot make the folder ") + output);

  auto document = make<ZCKBaseDocument>();
  Ref<Error> error;
  if (!document->readFromPath(source, documentTypeOf(source), &error))
    return fail(QStringLiteral("cannot open ") + source + QStringLiteral(": ") +
                (error ? error->localizedDescription() : QString()));
  Comic* comic = document->comic();
  if (!comic || comic->pages().empty()) return fail(QStringLiteral("the document has no pages"));

  Rect pageRect = comic->pageRect();
  ZCKPageImager imager(pageRect, comic);
  imager.setHighRes(true);
  imager.setIconRect(Rect{{0, 0}, {pageRect.size.width * scale, pageRect.size.height * scale}});
  Ref<PDFContext> pdf = PDFContext::createWithFile(output + QStringLiteral("/Pages.pdf"), Rect{{0, 0}, pageRect.size});
  if (!pdf) return fail(QStringLiteral("cannot write ") + output + QStringLiteral("/Pages.pdf"));

  const auto& pages = comic->pages();
  for (size_t i = 0; i < pages.size(); ++i) {
    QString name = output + QStringLiteral("/Page-%1.png").arg(i + 1, 3, 10, QLatin1Char('0'));
    Ref<ZVImage> image = imager.iconForPage(pages[i].get());
    Ref<Error> writeError;
    if (!image || !image->writeToFile(name, true, &writeError)) return fail(QStringLiteral("cannot write ") + name);

    pdf->beginPage();
    pdf->saveGState();
    pdf->translateCTM(0, pageRect.size.height);  // the page's space grows downwards
    pdf->scaleCTM(1, -1);
    imager.setPage(pages[i].get());
    imager.drawRect(*pdf, pageRect);
    imager.setPage(nullptr);
    pdf->restoreGState();
    pdf->endPage();
    std::printf("%s\n", qPrintable(name));
  }
  if (!pdf->close()) return fail(QStringLiteral("cannot write ") + output + QStringLiteral("/Pages.pdf"));
  std::printf("%s\n", qPrintable(output + QStringLiteral("/Pages.pdf")));
  return 0;
}
