// A comic holding one of everything a user can make: every element kind, a user style
// of every style type, pictures with corrections and flips, a stamp, an art page with
// guides, bent and line-mode lettering, balloons with tails, a caption thread, groups,
// a master page element and a template page; written and read as the document does.
#pragma once
#include <QFile>
#include <QHash>
#include <QImage>

#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Tail.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/GroupElement.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Shape.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Stamp.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageHandle.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVDarevEro/Model/Lettering/Lettering.h"
#include "Dozoruzidov/ZVDarevEro/Model/Lettering/LetteringArtGuide.h"
#include "Dozoruzidov/ZVDarevEro/Model/Pages/ArtGuide.h"
#include "Dozoruzidov/ZVDarevEro/Model/Pages/ArtPage.h"
#include "Dozoruzidov/ZVDarevEro/Model/Path.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/Caption.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/CaptionThread.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLArchiverFormat.h"
#include "ComicTestSupport.h"
#include "Platform/Foundation/FileManager.h"

namespace vg::test {

// The index as the document writes it into a package folder.
inline bool writeComicPackage(Comic* comic, const QString& package) {
  // The archiver works with the model's classes by name, so they are registered before anything is
  // written. Only the index goes into the package here; the working pictures stay in their own
  // folder.
  registerModelClasses();
  FileManager::createDirectory(package, true);
  return ZVXMLArchiver::archiveRootObjectToFileCustomNamespacePrefixUrl(
      Value(comic), package + QStringLiteral("/index.xml.gz"), QStringLiteral("xg"),
      QString::fromLatin1(zvxml::XGNamespaceURI));
}

// The plain archive text of the comic, object identities numbered in order of first
// appearance so that two writes of equal models compare equal byte for byte; the
// revision history, which every write extends, is left out.
inline QByteArray normalizedArchive(QByteArray xml) {
  // Only the first history element is cut, tags included: 21 is the length of the closing tag. If
  // either tag is absent, the text stays whole.
  qsizetype history = xml.indexOf("<xg:revisionHistory>");
  qsizetype historyEnd = xml.indexOf("</xg:revisionHistory>");
  if (history >= 0 && historyEnd > history) xml.remove(history, historyEnd + 21 - history);
  QByteArray out;
  QHash<QByteArray, int> numbers;
  // The marker includes the opening quote, so `start` is the first character of the identity and
  // `end` its closing quote. Identities 70, 12, 70 become 1, 2, 1: a repeated one is found in the
  // table and keeps its first number.
  static const QByteArray marker("zva:oid=\"");
  qsizetype from = 0;
  for (qsizetype at = xml.indexOf(marker); at >= 0; at = xml.indexOf(marker, from)) {
    qsizetype start = at + marker.size(), end = xml.indexOf('"', start);
    // An identity without a closing quote ends the renumbering; `from` has not moved, so the rest
    // is appended unchanged below.
    if (end < 0) break;
    QByteArray oid = xml.mid(start, end - start);
    auto it = numbers.find(oid);
    // The size is read before the insertion, so the first identity gets 1.
    if (it == numbers.end()) it = numbers.insert(oid, int(numbers.size()) + 1);
    out += xml.mid(from, start - from) + QByteArray::number(*it);
    // The next copy starts at the closing quote, which therefore stays in the output while the old
    // identity is dropped.
    from = end;
  }
  // Adds what follows the last identity, or the whole text when there was none.
  return out + xml.mid(from);
}

// The file must hold plain text, since its bytes are searched directly. Each call overwrites the
// same file in the folder. An empty result means that writing or opening failed, so a comparison
// of two results says something only when they are not empty. The model classes must be registered
// beforehand, as RichComic's constructor does.
inline QByteArray archiveText(Comic* comic, const TemporaryFolder& folder) {
  QString file = folder.file(QStringLiteral("archive-text.xml"));
  if (!ZVXMLArchiver::archiveRootObjectToFileCustomNamespacePrefixUrl(Value(comic), file, QStringLiteral("xg"),
                                                                      QString::fromLatin1(zvxml::XGNamespaceURI)))
    return {};
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? normalizedArchive(f.readAll()) : QByteArray();
}

// The constructor builds the whole comic, and the members keep hold of the parts that tests want
// to reach afterwards. The folder is declared first so that it is destroyed last, after the comic
// and the handles whose picture files lie in it.
struct RichComic {
  TemporaryFolder folder;
  Ref<Comic> comic;
  Ref<Page> page, second;
  Ref<ArtPage> artPage;
  Ref<Panel> panel;
  Ref<Shape> shape, line;
  Ref<Image> picture, loose;
  Ref<Stamp> stamp;
  Ref<GroupElement> grouped;
  Ref<Balloon> balloon;
  Ref<Caption> caption, following;
  Ref<Lettering> bent, lined;
  Ref<ImageHandle> photo, other;

  // Gives the stylesheet's default style of the type, which the stylesheet owns.
  StyleDef* style(const QString& type) const {
    return comic->stylesheet()->styleWithNameType(StyleNameDefault, type);
  }

  // Columns below width / 2 take the left colour: in a picture 60 wide, 0 to 29 are left and 30 to
  // 59 right. The two sides make a horizontal flip visible, and PNG keeps the colours exact.
  QString writePicture(const QString& name, int width, int height, QRgb left, QRgb right) {
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) image.setPixel(x, y, x < width / 2 ? left : right);
    QString path = folder.file(name);
    image.save(path, "PNG");
    return path;
  }

  RichComic() {
    registerModelClasses();
    comic = Comic::createWithPageFormat(PageFormat::pageFormatWithName(QStringLiteral("US Letter")).get());
    // The image folder has to be set before the first picture is tracked, since the manager works
    // with its files there.
    comic->imageManager()->setWorkingImageDir(folder.file(QStringLiteral("Working/Images")));
    photo = comic->imageManager()->trackImageAtLocation(writePicture(QStringLiteral("photo.png"), 60, 40, qRgb(255, 0, 0), qRgb(0, 0, 255)));
    other = comic->imageManager()->trackImageAtLocation(writePicture(QStringLiteral("other.png"), 30, 50, qRgb(0, 255, 0), qRgb(0, 0, 0)));

    // A user style of every style type beside the defaults.
    for (const QString& type : Comic::comicStyleTypes())
      if (Ref<StyleDef> user = comic->stylesheet()->newUserDefinedStyleForType(type)) {
        // A type for which no new style comes back is skipped by the condition above. The width is
        // set before the style joins the stylesheet.
        user->setValueForKey(Value(3.5f), StyleStrokeWidth);
        comic->stylesheet()->addStyleType(user.get(), type);
      }

    page = comic->newPage();
    comic->addPage(page.get());
    second = comic->newPage();
    comic->addPage(second.get());
    // The second page departs from the first in its page settings: no master page, and numbering
    // that starts again at 7.
    second->setUseMasterPage(false);
    second->setRestartPageNumber(true);
    second->setNewPageNumber(7);

    panel = Panel::panelWithStyleSize(style(QStringLiteral("Panel")), {300, 200});
    panel->moveToPoint({200, 150});
    comic->addElementToAssembly(panel.get(), page.get());
    picture = comic->addImageHandleToPanelOnPageAtPointReplace(photo.get(), panel.get(), page.get(), {200, 150}, false);
    // Neither 0.4 nor 1.3 has an exact binary form, so these values come back equal only if the
    // archive writes enough digits.
    picture->setValueForKey(Value(0.4), QStringLiteral("brightness"));
    picture->setValueForKey(Value(1.3), QStringLiteral("contrast"));
    picture->setFlippedHorizontalAxis(true);
    // Without resizing the picture keeps its own 30 x 50. Its handle also serves the stamp below,
    // so two elements share one picture.
    loose = comic->addImageHandleToPageAtPointResizeImageToFit(other.get(), page.get(), {450, 500}, false);
    loose->setValueForKey(Value(true), QStringLiteral("enhance"));
    loose->setValueForKey(Value(QStringLiteral("None")), StyleImageFilterID);

    shape = Shape::createWithSizeStyleType({80, 60}, style(QStringLiteral("Shape")), 3);
    shape->moveToPoint({100, 400});
    shape->setAngle(15);
    // Set on the shape itself, not on the default style it was created with.
    shape->setValueForKey(Value(2.5f), StyleStrokeWidth);
    comic->addElementToAssembly(shape.get(), page.get());
    // An editable outline: the shape's path bent at one node.
    line = Shape::createLineShapeTypeSizeAndStyle(1, {120, 10}, style(QStringLiteral("Shape")));
    line->moveToPoint({300, 600});
    comic->addElementToAssembly(line.get(), page.get());

    stamp = Stamp::createWithImageHandleSizeStyle(other.get(), {40, 40}, style(QStringLiteral("Stamp")));
    stamp->moveToPoint({500, 100});
    comic->addElementToAssembly(stamp.get(), page.get());

    balloon = Balloon::balloonWithTypeStyleAndText(0, style(QStringLiteral("Balloon")), QStringLiteral("Hello there"));
    balloon->moveToPoint({350, 350});
    comic->addElementToAssembly(balloon.get(), page.get());

    caption = Caption::captionWithStyleAndText(style(QStringLiteral("Caption")), QStringLiteral("Meanwhile, far away"));
    caption->moveToPoint({120, 60});
    comic->addElementToAssembly(caption.get(), page.get());
    // The thread has to be started first, because the next caption joins it through
    // caption->thread(). That caption stands on the second page, so the thread runs across pages.
    comic->startCaptionThread(caption.get());
    following = Caption::captionWithStyleAndText(style(QStringLiteral("Caption")), QStringLiteral("and later"));
    following->moveToPoint({120, 60});
    comic->addElementToAssembly(following.get(), second.get());
    comic->addCaptionToThread(following.get(), caption->thread());

    bent = Lettering::create({200, 80}, style(QStringLiteral("Lettering")), QStringLiteral("BOOM"));
    bent->moveToPoint({300, 250});
    comic->addElementToAssembly(bent.get(), second.get());
    // The path is changed in a copy and then handed back through setPath. Node 1 moves up by 30,
    // as y grows downwards; if that node is of another kind, the copy goes back unchanged.
    Ref<MutablePath> envelope = bent->path()->mutableCopyPath();
    if (auto* top = dynamic_cast<MutablePathNode*>(envelope->nodes()[1].get()))
      top->changeLocation({top->location().x, top->location().y - 30});
    bent->setPath(envelope);
    // The flag is set by hand, since the node was moved directly in the path.
    bent->setTopNodeIsEdited(true);
    bent->setSkew(5);

    lined = Lettering::create({200, 60}, style(QStringLiteral("Lettering")), QStringLiteral("Whoosh"));
    lined->setValueForKey(Value(1), StyleLetteringLayoutMode);
    Ref<ZVBezierPath> layout = make<ZVBezierPath>();
    layout->moveToPoint({100, 500});
    // The control points lie 80 above and 80 below the ends, which gives an S-shaped line: halfway
    // along it passes (250, 500), level with both ends.
    layout->curveToPointControlPoint1ControlPoint2({400, 500}, {200, 420}, {300, 580});
    lined->setLayoutPath(layout);
    comic->addElementToAssembly(lined.get(), second.get());

    auto a = Shape::createWithSizeStyleType({30, 30}, style(QStringLiteral("Shape")), 1);
    a->moveToPoint({60, 700});
    auto b = Shape::createWithSizeStyleType({30, 30}, style(QStringLiteral("Shape")), 2);
    b->moveToPoint({120, 720});
    comic->addElementToAssembly(a.get(), second.get());
    comic->addElementToAssembly(b.get(), second.get());
    // Both shapes must already stand on the page, because the page groups elements of its own.
    grouped = second->groupElements({a.get(), b.get()});

    // The master page holds a caption with the page number; a template page holds a panel.
    auto folio = Caption::captionWithStyleAndText(style(QStringLiteral("Caption")), QStringLiteral("Page"));
    folio->moveToPoint({300, 760});
    comic->addElementToAssembly(folio.get(), comic->masterPage());

    // An art page is made empty and then initialised with the first page's size and style. It
    // joins the comic before it receives its artwork, which is the same handle as the panel's
    // picture.
    artPage = make<ArtPage>();
    artPage->initWithSizeStyle(page->size(), page->styleDef());
    comic->addPage(artPage.get());
    artPage->setArtWork(photo.get());
    auto grid = make<GridArtGuide>();
    grid->setCenter({100, 100});
    grid->setSize({50, 50});
    grid->setMajorSpacing(12);
    artPage->addArtGuide(grid.get());
    auto radial = make<RadialArtGuide>();
    radial->setFocus({10, 20});
    artPage->addArtGuide(radial.get());
    auto perspective = make<PerspectiveArtGuide>();
    perspective->setType(2);
    // The reset comes after the type is chosen, so it acts on a guide that already has type 2.
    perspective->reset();
    artPage->addArtGuide(perspective.get());
    auto letteringGuide = make<LetteringArtGuide>();
    letteringGuide->setFontSize(24);
    artPage->addArtGuide(letteringGuide.get());
  }

  QString package() const { return folder.file(QStringLiteral("Comic.vignora")); }
  bool write() { return writeComicPackage(comic.get(), package()); }
};

// The rich comic tracked on its own undo manager, as the document wires it.
struct UndoSweepComic : RichComic, ComicUndoWiring {
  // Base classes are built in order, so the comic is complete before it is wired and its
  // construction leaves nothing to undo. On destruction the wiring goes first, while the comic
  // still exists.
  UndoSweepComic() { wire(comic.get()); }
};

}  // namespace vg::test
