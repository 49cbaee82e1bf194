/*
 * Saves graphics values to XML archives in a temporary folder, inspects the written text and the
 * colour profile files beside it, then reads the archives back and compares. The fixture installs
 * the graphics vocabulary before a test body runs, and its save and load helpers use the same
 * namespace prefix, so what one writes the other can resolve. CMYK colours depend on a second
 * file, the ICC profile, so several tests create, delete or block that file between a save and a
 * load. Warnings from the latest load stay in the fixture, where the tests count them by type.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "Dozoruzidov/ZVFoundation/ZVXMLArchiver.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLUnarchiver.h"
#include "Dozoruzidov/ZVGraphics2DKit/Archiving/ZVXMLColorProfiles.h"
#include "Dozoruzidov/ZVGraphics2DKit/Archiving/ZVXMLGraphicsKitAdditions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVGradient.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVShadow.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Platform/Graphics/Shadow.h"
#include "TestSupport.h"

using namespace vg;

namespace {

class XMLVocabulary : public ::testing::Test {
 protected:
  void SetUp() override { ZVInstallGraphicsKitArchiving(); }

  // The items are wrapped in one root array, so their order in the braces is the index used after
  // loading. The result is returned, not asserted here, because one test expects a save to fail.
  bool save(const ValueArray& items, const QString& name) {
    return ZVXMLArchiver::archiveRootObjectToFileCustomNamespacePrefixUrl(Value(makeArray(items)), folder.file(name),
                                                                        "xg", "http://example.com/xg");
  }
  // The default argument is evaluated at each call, so a load without an explicit list starts with
  // no warnings. Counts therefore never add up over two loads in one test.
  ArrayPtr load(const QString& path, ArrayPtr warnings = makeArray()) {
    m_warnings = warnings;
    return ZVXMLUnarchiver::unarchiveObjectWithFileCustomNamespacePrefixUrlWarnings(path, "xg", {}, warnings).array();
  }
  QString text(const QString& name) {
    QFile f(folder.file(name));
    // A file that cannot be opened gives no text, so a search for an expected part fails instead
    // of stopping the test.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  QStringList profileFiles() const {
    return QDir(folder.path()).entryList({"color-profile*"}, QDir::Files);
  }
  int warningsOfType(const QString& type) const {
    int n = 0;
    // The comparison yields 0 or 1, so adding it counts the warnings whose type matches.
    for (const Value& w : *m_warnings) n += w.dictionary()->get("type").string() == type;
    return n;
  }
  test::TemporaryFolder folder;
  ArrayPtr m_warnings = makeArray();
};

}  // namespace

TEST_F(XMLVocabulary, ValuesRoundTrip) {
  Ref<ZVGradient> gradient = ZVGradient::gradientWithStartingColorEndingColor(Color::calibratedRGB(1, 0.5, 0, 1),
                                                                              Color::calibratedWhite(0.25, 0.5));
  gradient->setType(ZVGradient::Radial);
  // 0.125 and -1 have exact binary and short decimal forms, so the text searched for below can be
  // written out literally.
  gradient->setOffset({0.125, -1});
  Ref<ZVShadow> zvShadow = ZVShadow::shadow();
  zvShadow->setShadowOffset({2.5, -4});
  zvShadow->setShadowBlurRadius(3);
  Ref<Shadow> shadow = Shadow::shadow();
  shadow->setShadowOffset({1, 2});
  shadow->setShadowColor(Color::calibratedRGB(0, 0, 1, 0.75));
  Ref<Shadow> colourless = Shadow::shadow();
  // Removes the colour the shadow would otherwise carry; this is what produces the bare colour
  // element checked in the XML.
  colourless->setShadowColor(nullptr);
  Ref<ZVBezierPath> path = ZVBezierPath::bezierPathWithOvalInRect(makeRect(0, 0, 10, 20));
  const double lab[] = {50, 20, -30, 1};
  Ref<Color> labColour = Color::withColorSpace(ColorSpace::genericLab(), lab, 4);

  ASSERT_TRUE(save({Value(gradient), Value(zvShadow), Value(shadow), Value(colourless), Value(path), Value(labColour)},
                   "values.xml"));
  const QString xml = text("values.xml");
  // The parts come from different items: the point is the gradient's offset, the size is the
  // ZVShadow's offset, and the shadow element belongs to the plain Shadow, whose blur radius was
  // not set and is written as 0. The white colour is the gradient's ending colour.
  for (const char* part : {"<zv:point zva:x=\"0.125\" zva:y=\"-1\"/>", "<zv:size zva:w=\"2.5\" zva:h=\"-4\"/>",
                           "<zv:shadow zva:x-offset=\"1\" zva:y-offset=\"2\" zva:blur-radius=\"0\">",
                           "<zv:color/>", "zva:path=\"M ", "<zv:calibrated-white-color-type zva:w=\"0.25\" zva:a=\"0.5\"/>"})
    EXPECT_TRUE(xml.contains(QString::fromUtf8(part))) << part;
  EXPECT_FALSE(xml.contains("NSShadow"));

  ArrayPtr items = load(folder.file("values.xml"));
  ASSERT_TRUE(items);
  ASSERT_EQ(items->size(), 6u);
  EXPECT_TRUE(items->at(0).as<ZVGradient>()->isEqual(gradient.get()));
  EXPECT_TRUE(items->at(1).as<ZVShadow>()->isEqual(zvShadow.get()));
  EXPECT_TRUE(items->at(2).as<Shadow>()->isEqual(shadow.get()));
  // A shadow written without a colour reads back with the default shadow colour.
  EXPECT_TRUE(items->at(3).as<Shadow>()->shadowColor()->isEqual(Shadow::defaultShadowColor().get()));
  // Only the bounds are compared here, not the elements of the path.
  EXPECT_EQ(items->at(4).as<ZVBezierPath>()->bounds(), path->bounds());
  // A Lab colour is written as RGB: the values of its conversion.
  Ref<Color> rgb = items->at(5).asRef<Color>();
  ASSERT_TRUE(rgb);
  EXPECT_EQ(rgb->colorSpaceModel(), ColorSpaceModel::RGB);
  Ref<Color> expected = labColour->colorUsingColorSpace(ColorSpace::genericRGB());
  // Index 3 is the alpha, so it is compared along with the three RGB values; the tolerance absorbs
  // tiny differences in the last digits.
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(rgb->component(i), expected->component(i), 1e-12);
  EXPECT_EQ(realGraphicsKitClassWithName("zv:path"), "ZVBezierPath");
  EXPECT_EQ(realGraphicsKitClassWithName("zv:font"), "");
}

TEST_F(XMLVocabulary, CMYKColoursShareOneProfileFile) {
  Ref<Color> a = Color::deviceCMYK(0.1, 0.2, 0.3, 0.4, 1), b = Color::deviceCMYK(0.9, 0.8, 0.7, 0.0, 0.5);
  ASSERT_TRUE(save({Value(a), Value(b)}, "comic.xml"));
  ASSERT_TRUE(save({Value(b)}, "script.xml"));  // another archive in the same folder
  // Three CMYK colours in two archives leave one file, because the name is derived from the colour
  // space and not from the archive or the colour.
  EXPECT_EQ(profileFiles(), QStringList{colorProfileFileName(*ColorSpace::genericCMYK())});
  // Both colours in this archive name the shared file, hence two references to one name.
  EXPECT_EQ(text("comic.xml").count("zv:path=\"" + profileFiles().value(0) + "\""), 2);

  ArrayPtr items = load(folder.file("comic.xml"));
  ASSERT_TRUE(items);
  EXPECT_EQ(items->at(0).as<Color>()->components(), a->components());
  EXPECT_EQ(items->at(1).as<Color>()->components(), b->components());
  // The loaded space is compared with one built from the ICC bytes, since that is how it comes
  // back from the profile file.
  EXPECT_TRUE(items->at(0).as<Color>()->colorSpace()->isEqual(ColorSpace::withICCData(ColorSpace::genericCMYK()->iccData()).get()));
  EXPECT_EQ(m_warnings->size(), 0u);

  // Without the profile: device CMYK from the element's own values, one warning.
  ASSERT_TRUE(QFile::remove(folder.file(profileFiles().value(0))));
  items = load(folder.file("comic.xml"));
  ASSERT_TRUE(items);
  EXPECT_TRUE(items->at(0).as<Color>()->colorSpace()->isEqual(ColorSpace::deviceCMYK().get()));
  EXPECT_EQ(items->at(1).as<Color>()->components(), b->components());
  // Two colours miss the same profile, yet the warning is given once and not once per colour.
  EXPECT_EQ(warningsOfType("Missing colorspace"), 1);
}

TEST_F(XMLVocabulary, FailedProfileWriteFailsTheSaveAndKeepsTheOldArchive) {
  // A calibrated RGB colour needs no profile file, so this first save succeeds and leaves an
  // archive that the failing save could damage.
  ASSERT_TRUE(save({Value(Color::calibratedRGB(1, 0, 0, 1))}, "doc.xml"));
  const QString before = text("doc.xml");
  // A folder where the profile file should go makes its write fail.
  ASSERT_TRUE(QDir(folder.path()).mkdir(colorProfileFileName(*ColorSpace::genericCMYK())));
  EXPECT_FALSE(save({Value(Color::deviceCMYK(0, 0, 0, 1, 1))}, "doc.xml"));
  // The profile is part of the save: when it cannot be written, the archive already at that path
  // must keep its old text.
  EXPECT_EQ(text("doc.xml"), before);
}

TEST_F(XMLVocabulary, ArchivesWrittenByOthersAndBadNumbers) {
  // An older archive numbers its profile from 1; the profile lies beside it.
  const QString fixture = test::sourceDir() + "/Tests/Dozoruzidov/ZVGraphics2DKit/Fixtures/Colour/colours.xml";
  // The fixture is copied because profiles are looked up beside the archive, and the test has to
  // place its own there.
  ASSERT_TRUE(QFile::copy(fixture, folder.file("colours.xml")));
  QFile profile(folder.file("color-profile-1"));
  ASSERT_TRUE(profile.open(QIODevice::WriteOnly));
  profile.write(ColorSpace::genericCMYK()->iccData());
  // Closing flushes the bytes to disk; the load below must find the whole profile.
  profile.close();
  QFile junk(folder.file("color-profile-2"));  // not a profile: not entered
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("junk");
  junk.close();

  ArrayPtr items = load(folder.file("colours.xml"));
  ASSERT_TRUE(items);
  ASSERT_EQ(items->size(), 6u);
  struct Case {
    ColorSpaceModel model;
    std::vector<double> components;
  };
  const Case cases[] = {
      {ColorSpaceModel::CMYK, {0.5, 0.25, 0, 0.125, 1}},  // through the old profile name
      {ColorSpaceModel::RGB, {0, 1, 0, 0}},               // nan, inf, below 0, alpha missing
      {ColorSpaceModel::Monochrome, {1, 0.5}},            // 7 clamped to 1
      {ColorSpaceModel::CMYK, {0.1, 0.2, 0.3, 0.4, 1}},   // a path-like name is only a key: missing
      {ColorSpaceModel::CMYK, {0.6, 0, 0, 0, 1}},         // absurd component count
  };
  // The first five items are colours matched to the table by index; the sixth is the shadow,
  // checked separately below.
  for (size_t i = 0; i < 5; ++i) {
    auto* color = items->at(i).as<Color>();
    ASSERT_TRUE(color) << i;
    EXPECT_EQ(color->colorSpaceModel(), cases[i].model) << i;
    EXPECT_EQ(color->components(), cases[i].components) << i;
  }
  // The device flag tells the two CMYK outcomes apart: item 0 found its profile, item 3 fell back
  // to device CMYK although its components were kept.
  EXPECT_FALSE(items->at(0).as<Color>()->colorSpace()->isDeviceSpace());
  EXPECT_TRUE(items->at(3).as<Color>()->colorSpace()->isDeviceSpace());
  auto* shadow = items->at(5).as<ZVShadow>();
  ASSERT_TRUE(shadow);  // only a blur radius stored: no colour
  EXPECT_EQ(shadow->shadowBlurRadius(), 4);
  EXPECT_EQ(shadow->shadowOffset(), (Size{0, 0}));
  EXPECT_FALSE(shadow->shadowColor());
  EXPECT_EQ(warningsOfType("Missing colorspace"), 1);
}
