// A document of tens of thousands of empty captions opens in a window on Qt's
// offscreen platform and its page draws: every caption's font shares one face of
// its file, which stays mapped a few times at most, whatever the number of fonts.
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <unordered_set>

#include "Application/ApplicationStartup.h"
#include "Application/ZKADocument.h"
#include "Application/Window/ZKAAppDelegate.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/View/ZCKComicView.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDef.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/Caption.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Text/AttributeNames.h"
#include "Integration/Application/DocumentWindowFixture.h"
#include "TestSupport.h"

namespace vg {
namespace {

// How many times the process maps the file.
int mappingsOf(const QString& path) {
  QFile maps(QStringLiteral("/proc/self/maps"));
  if (!maps.open(QIODevice::ReadOnly)) return -1;
  const QByteArray target = QFile::encodeName(QFileInfo(path).canonicalFilePath());
  int count = 0;
  for (const QByteArray& line : maps.readAll().split('\n'))
    if (line.endsWith(" " + target)) ++count;
  return count;
}

using ManyCaptionsWindowTest = test::DocumentWindowFixture;

TEST_F(ManyCaptionsWindowTest, FortyThousandEmptyCaptionsOpenInAWindowAndDraw) {
  constexpr size_t Captions = 40000;
  const QString path = m_folder.file(QStringLiteral("Crowd.vignora"));
  QString fontFile;
  {
    auto writer = make<ZKADocument>();
    writer->initUntitled();
    Comic* comic = writer->comic();
    ASSERT_TRUE(comic && !comic->pages().empty());
    Page* page = comic->pages().front().get();
    StyleDef* style = comic->stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Caption"));
    const Rect frame = page->frame();
    const Ref<Font> base = Font::fontWithNameSize(QStringLiteral("DejaVuSans"), 12);
    ASSERT_TRUE(base);
    for (size_t i = 0; i < Captions; ++i) {
      Ref<Caption> caption = Caption::captionWithStyleAndText(style, QString());
      ASSERT_TRUE(caption);
      // A font object of its own for each caption, as a file repeating one caption
      // written out in full gives: each is read back as a font of its own.
      caption->setStyleValueForKey(Value(base->fontWithSize(12)), StyleFontFont);
      caption->moveToPoint({frame.minX() + double(i % 200) * 3, frame.minY() + double(i / 200) * 3});
      page->addElement(caption.get());
    }
    fontFile = base->filePath();
    ASSERT_TRUE(writer->saveToPath(path, ZCKArchiveUTIType, SaveOperationType::SaveAs));
    writer->close();
  }

  ZKAWindowController* c = m_delegate->openFile(path);
  ASSERT_TRUE(c);
  ASSERT_TRUE(c->zkaDocument()->comic());
  const Page* page = c->zkaDocument()->comic()->pages().front().get();
  ASSERT_EQ(page->elements().size(), Captions);
  std::unordered_set<const Object*> fonts;
  for (const auto& element : page->elements()) fonts.insert(element->styleOverrides().get(StyleFontFont).object());
  EXPECT_EQ(fonts.size(), Captions);  // the file holds a font per caption
  EXPECT_TRUE(c->window()->isVisible());
  // Every caption's font (the read ones and those the drawing makes) shares one face.
  c->comicViewController()->comicView()->displayIfNeeded();
  const QImage shown = c->window()->widget()->grab().toImage();
  EXPECT_FALSE(shown.isNull());
  ASSERT_FALSE(fontFile.isEmpty());
  EXPECT_GE(mappingsOf(fontFile), 1);
  EXPECT_LE(mappingsOf(fontFile), 4);
}

}  // namespace
}  // namespace vg

