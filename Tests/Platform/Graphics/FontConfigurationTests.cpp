#include "Platform/Graphics/FontConfiguration.h"

#include <QFile>
#include <gtest/gtest.h>

#include "Platform/Graphics/Font.h"
#include "TestSupport.h"

using namespace vg;

namespace {

// A failed ASSERT leaves only this helper, not the calling test. The file closes on return, so its
// text is written out before the caller hands over the path.
void write(const QString& path, const QByteArray& text) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
}

}  // namespace

TEST(FontConfiguration, FamiliesItAliasesResolveToTheirStandInsWithTheStyleItNames) {
  test::TemporaryFolder folder;
  const QString path = folder.file(QStringLiteral("fonts.conf"));
  write(path, R"(<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd"><fontconfig>
    <alias binding="same"><family>Unshipped Lettering</family><accept><family>DejaVu Sans</family></accept></alias>
    <match target="pattern"><test name="family"><string>Unshipped Display</string></test>
      <edit name="family" mode="append" binding="same"><string>DejaVu Sans</string></edit>
      <edit name="style" mode="assign" binding="same"><string>Bold</string></edit></match>
    </fontconfig>)");
  EXPECT_FALSE(Font::fontWithFamilyFaceSize(QStringLiteral("Unshipped Lettering"), QString(), 12));
  ASSERT_TRUE(addFontConfigurationFile(path));
  // Comes after the file is added and before the next lookup, because the same family was already
  // asked for and not found above.
  forgetFontLookups();

  Ref<Font> lettering = Font::fontWithFamilyFaceSize(QStringLiteral("Unshipped Lettering"), QString(), 12);
  ASSERT_TRUE(lettering);
  EXPECT_EQ(lettering->familyName(), QStringLiteral("DejaVu Sans"));
  EXPECT_FALSE(lettering->isBold());
  Ref<Font> bold = Font::fontWithFamilyFaceSize(QStringLiteral("Unshipped Lettering"), QStringLiteral("Bold"), 12);
  ASSERT_TRUE(bold);
  EXPECT_TRUE(bold->isBold());
  // No face is asked for here, so the bold comes from the style edit in the file.
  Ref<Font> display = Font::fontWithFamilyFaceSize(QStringLiteral("Unshipped Display"), QString(), 12);
  ASSERT_TRUE(display);
  EXPECT_EQ(display->familyName(), QStringLiteral("DejaVu Sans"));
  EXPECT_TRUE(display->isBold());

  // The file spells this name with capitals, so the lookup has to ignore case.
  ASSERT_TRUE(fontStandIn(QStringLiteral("unshipped lettering")));
  EXPECT_EQ(fontStandIn(QStringLiteral("unshipped lettering"))->family, QStringLiteral("DejaVu Sans"));
  // A family the file does not name, and an installed one, have none.
  EXPECT_FALSE(fontStandIn(QStringLiteral("No Such Family 123")));
  EXPECT_FALSE(fontStandIn(QStringLiteral("DejaVu Sans")));
  EXPECT_FALSE(Font::fontWithFamilyFaceSize(QStringLiteral("No Such Family 123"), QString(), 12));
}

TEST(FontConfiguration, AMissingOrBrokenFileIsRefused) {
  test::TemporaryFolder folder;
  EXPECT_FALSE(addFontConfigurationFile(folder.file(QStringLiteral("missing.conf"))));
  EXPECT_FALSE(addFontConfigurationFile(folder.path()));
  const QString broken = folder.file(QStringLiteral("broken.conf"));
  write(broken, "<fontconfig><alias><family>Half");
  EXPECT_FALSE(addFontConfigurationFile(broken));
  EXPECT_FALSE(fontStandIn(QStringLiteral("Half")));
}
