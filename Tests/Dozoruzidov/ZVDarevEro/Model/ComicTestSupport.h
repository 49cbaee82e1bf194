// Helpers of the comic tests: comics made from the letter format, archives written
// and read with the document prefix, hand-written comic archives and small elements.
#pragma once
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Shape.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDefaults.h"
#include "ModelTestSupport.h"

namespace vg::test {

inline Ref<Comic> newLetterComic() {
  registerModelClasses();
  return Comic::createWithPageFormat(PageFormat::pageFormatWithName(QStringLiteral("US Letter")).get());
}

inline bool writeComic(Comic* comic, const QString& file) {
  registerModelClasses();
  return ZVXMLArchiver::archiveRootObjectToFileCustomNamespacePrefixUrl(Value(comic), file, QStringLiteral("xg"),
                                                                        QStringLiteral("http://vignora/xg"));
}

inline Ref<Comic> readComicFile(const QString& file, ArrayPtr warnings = makeArray()) {
  registerModelClasses();
  return ZVXMLUnarchiver::unarchiveObjectWithFileCustomNamespacePrefixUrlWarnings(file, QStringLiteral("xg"), QString(),
                                                                                  warnings)
      .asRef<Comic>();
}

inline Ref<Comic> roundTripComic(Comic* comic, const TemporaryFolder& folder, ArrayPtr warnings = makeArray()) {
  QString file = folder.file(QStringLiteral("index.xml"));
  if (!writeComic(comic, file)) return nullptr;
  return readComicFile(file, warnings);
}

// The archive text without the indentation between elements.
inline QByteArray compactXML(QByteArray xml) {
  QByteArray out;
  bool between = false;
  for (char ch : xml) {
    if (ch == '>') between = true;
    else if (ch == '<') between = false;
    else if (between && (ch == ' ' || ch == '\n' || ch == '\t' || ch == '\r')) continue;
    else between = false;
    out.append(ch);
  }
  return out;
}

// A comic archive whose root holds the given keys.
inline QByteArray comicArchive(const QByteArray& body) {
  return QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>)"
                    R"(<xg:Comic xmlns:xg="http://vignora/xg" xmlns:zv="http://www.zevrant.com/zv" xmlns:zva="http://www.zevrant.com/zva">)") +
         body + QByteArray("</xg:Comic>");
}

inline Ref<Comic> readComicXML(const QByteArray& body, ArrayPtr warnings = makeArray()) {
  return readXML(comicArchive(body), warnings).asRef<Comic>();
}

inline Ref<Shape> makeShape(Point center, Size size) {
  static Ref<StyleDef> style = defaultStyleForType(QStringLiteral("Shape"));
  auto e = Element::create<Shape>(size, style.get());
  e->moveToPoint(center);
  return e;
}

// An element that counts as a picture.
class TestPicture : public Element {
 public:
  bool isImage() const override { return true; }
};

inline Ref<Element> makePicture(Point center, Size size) {
  auto e = make<TestPicture>();
  e->initWithSizeStyle(size, nullptr);
  e->moveToPoint(center);
  return e;
}

// An undo manager wired to a comic as the document wires it, grouped by hand.
struct ComicUndoWiring {
  Ref<ZVCoalescingUndoManager> undo = make<ZVCoalescingUndoManager>();
  Ref<Comic> tracked;

  void wire(Comic* comic) {
    undo->setGroupsByEvent(false);
    comic->setUndoManager(undo.get());
    comic->beginUndoTracking();
    tracked = Ref<Comic>(comic);
  }
  ~ComicUndoWiring() {
    if (tracked) tracked->endUndoTracking();
  }
  template <class F>
  void group(F change) {
    undo->beginUndoGrouping();
    change();
    undo->endUndoGrouping();
  }
};

// A comic with one page holding one shape, tracked on its own undo manager.
struct TrackedComic : ComicUndoWiring {
  Ref<Comic> comic = newLetterComic();
  Ref<Page> page = comic->newPage();
  Ref<Shape> shape = makeShape({100, 100}, {20, 20});

  TrackedComic() {
    page->addElement(shape.get());
    shape->setPage(page.get());
    comic->addPage(page.get());
    wire(comic.get());
  }
};

}  // namespace vg::test
