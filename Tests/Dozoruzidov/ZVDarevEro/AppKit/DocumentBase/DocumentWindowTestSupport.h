// A new desktop document with a controller on it, elements added the way the canvas adds
// them (through the comic, each turn of the loop closing its undo group), and saving.
#pragma once
#include <QRegularExpression>
#include <QDir>
#include <gtest/gtest.h>

#include "../../../../TestSupport.h"
#include "../../Model/ComicTestSupport.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Document/ZCKDocument.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Pasteboard/ZCKPasteboard.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Selection/ZCKBaseDocumentViewController.h"
#include "Dozoruzidov/ZVFoundation/ZVGzipStream.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"

namespace vg::test {

struct OpenDocument {
  Ref<ZCKDocument> doc = ZCKDocument::untitledDocument();
  Ref<ZCKBaseDocumentViewController> dvc = make<ZCKBaseDocumentViewController>();
  int beeps = 0;

  OpenDocument() {
    dvc->setDocument(doc.get());
    dvc->setBeepHandler([this] { ++beeps; });
  }
  ~OpenDocument() { doc->close(); }
  Comic& comic() const { return *doc->comic(); }
  Page* page() const { return dvc->selectedPage(); }

  Shape* addShape(Point center, Size size = {40, 30}) {
    Ref<Shape> shape = makeShape(center, size);
    comic().addElementToAssembly(shape.get(), page());
    endTurn();
    return shape.get();
  }
  // Sends the action as a menu item would, then lets the turn end.
  void perform(const char* action) {
    EXPECT_TRUE(dvc->performAction(QString::fromLatin1(action))) << action;
    endTurn();
  }
  static void endTurn() { RunLoop::runFor(0); }

  // Saves a copy as a package folder; the index's bytes, with the save's time in the
  // revision history blanked: two saves of the same comic a second apart differ only there.
  QByteArray savedIndex(const QString& path) {
    Ref<Error> error;
    EXPECT_TRUE(doc->saveToPath(path, ZCKDocumentUTIType, SaveOperationType::SaveTo, &error))
        << (error ? error->localizedDescription().toStdString() : std::string());
    static const QRegularExpression saveTime(QStringLiteral("\\d{4}-\\d\\d-\\d\\d%20\\d\\d:\\d\\d:\\d\\d%20[+-]\\d{4}"));
    return QString::fromUtf8(unzippedIndex(path)).replace(saveTime, QStringLiteral("SAVE-TIME")).toUtf8();
  }
  static QByteArray unzippedIndex(const QString& package) {
    gzfilebuf buffer;
    if (!buffer.open((package + QStringLiteral("/index.xml.gz")).toLocal8Bit().constData(), std::ios_base::in)) return {};
    std::istream in(&buffer);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return QByteArray::fromStdString(text);
  }
};

}  // namespace vg::test
