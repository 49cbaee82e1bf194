/*
 * Runs the image nodes on small uniform pictures, whose colour and extent make each result easy to
 * predict. Values go in through named inputs or a connected node, and coming out they are
 * unwrapped to a FilterImage, whose extent or a single pixel is then checked. The filter node
 * builds its ports from the chosen filter, so its tests switch filters and look at which ports
 * survive. The last test covers which paths the file and folder sources accept.
 */
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVGraphKit/Catalogue/ZGKCIFilterNode.h"
#include "Dozoruzidov/ZVGraphKit/Catalogue/ZGKImageGeneratorNodes.h"
#include "Dozoruzidov/ZVGraphKit/Catalogue/ZGKImageNodes.h"
#include "Dozoruzidov/ZVGraphKit/Catalogue/ZGKResourceFiles.h"
#include "Dozoruzidov/ZVGraphKit/Graph/ZGKGraphIONode.h"
#include "Dozoruzidov/ZVGraphKit/Graph/ZGKGraphNode.h"
#include "GraphKitImageSupport.h"

namespace vg {
namespace {

using test::uniformImage;

class ZGKImageNodes : public ::testing::Test {
 protected:
  // Runs before each test, so the registration is repeated within one process and must tolerate
  // that.
  void SetUp() override { registerBuiltinFilters(); }
};

TEST_F(ZGKImageNodes, FilterNodeMakesPortsFromTheFilterAndKeepsSharedOnes) {
  auto node = make<ZGKCIFilterNode>();
  node->setFilterName(QStringLiteral("CIExposureAdjust"));
  ASSERT_EQ(node->inputs().size(), 2u);
  ZGKInput* image = node->inputWithName(kCIInputImageKey);
  ZGKInput* ev = node->inputWithName(kCIInputEVKey);
  ASSERT_TRUE(image && ev);
  EXPECT_EQ(image->valueType(), ZGKValueTypeImage);
  EXPECT_EQ(ev->valueType(), ZGKValueTypeScalar);
  EXPECT_EQ(ev->maxValue().toDouble(), 10);
  ASSERT_NE(node->outputWithName(kCIOutputImageKey), nullptr);

  // An IO node hands its input value on to its output, which gives the image input a real
  // connection to keep when the filter changes.
  auto source = ZGKGraphIONode::createWithValueType(ZGKValueTypeImage);
  image->connectToOutput(source->output());
  source->input()->setValue(Value(uniformImage(0.25, 0.25, 0.25, makeRect(0, 0, 4, 4))));
  node->setValueForKey(1.0, kCIInputEVKey);
  auto brighter = node->valueForKey(kCIOutputImageKey).asRef<FilterImage>();
  ASSERT_TRUE(brighter);
  // One EV doubles the light: 0.25 * 2^1 = 0.5.
  EXPECT_NEAR(test::pixelOf(brighter, 1, 1)[0], 0.5, 1e-3);

  // Another filter sharing "inputImage" keeps that input and its connection.
  node->setFilterName(QStringLiteral("CIColorInvert"));
  // Compares pointers, because a new port with the same name would have lost the connection and
  // left holders of the old one stranded.
  EXPECT_EQ(node->inputWithName(kCIInputImageKey), image);
  EXPECT_EQ(image->connectedOutput().get(), source->output());
  EXPECT_EQ(node->inputWithName(kCIInputEVKey), nullptr);
  // Inverting gives 1 - 0.25 = 0.75, read through the connection made before the switch.
  EXPECT_NEAR(test::pixelOf(node->valueForKey(kCIOutputImageKey).asRef<FilterImage>(), 1, 1)[0], 0.75, 1e-3);

  node->setBypass(true);
  // Bypassed, the node answers its input image, so the colour is the source's 0.25 again.
  EXPECT_NEAR(test::pixelOf(node->valueForKey(kCIOutputImageKey).asRef<FilterImage>(), 1, 1)[0], 0.25, 1e-3);

  node->setFilterName(QStringLiteral("NoSuchFilter"));
  // An unknown filter name is no error: the node is left without ports, and the earlier ones are
  // gone.
  EXPECT_TRUE(node->inputs().empty());
  EXPECT_TRUE(node->outputs().empty());
}

TEST_F(ZGKImageNodes, AttributeTypesMapToValueTypes) {
  struct Case { const char* type; const char* cls; int64_t expected; };
  // A known attribute type decides by itself, as Count does without a class. An unknown or absent
  // type falls back to the class: NSNumber gives a scalar and CIImage an image, but CIVector alone
  // is too vague and stays unknown.
  const Case cases[] = {
      {"CIAttributeTypeAngle", "NSNumber", ZGKValueTypeScalar},  {"CIAttributeTypeCount", nullptr, ZGKValueTypeInteger},
      {"CIAttributeTypeOffset", "CIVector", ZGKValueTypePosition}, {nullptr, "CIImage", ZGKValueTypeImage},
      {"CIAttributeTypeOdd", "NSNumber", ZGKValueTypeScalar},    {"CIAttributeTypeOdd", "CIVector", ZGKValueTypeUnknown},
      {nullptr, nullptr, ZGKValueTypeUnknown},
  };
  for (const Case& c : cases) {
    Dictionary attribute;
    // A null field leaves the key out of the dictionary altogether, which is the case under test,
    // rather than storing an empty text.
    if (c.type) attribute.set(kCIAttributeType, QString::fromLatin1(c.type));
    if (c.cls) attribute.set(kCIAttributeClass, QString::fromLatin1(c.cls));
    EXPECT_EQ(ZGKCIFilterNode::valueTypeFromAttributeDescription(attribute), c.expected) << (c.type ? c.type : "-");
  }
}

TEST_F(ZGKImageNodes, ResizeKeepsAspectAndHonoursDownsizeOnly) {
  auto node = ZGKResizeImageNode::defaultNode();
  node->setValueForInputNamed(Value(uniformImage(1, 0, 0, makeRect(0, 0, 4000, 3000))), kCIInputImageKey);
  auto resized = node->valueForOutputNamed(kCIOutputImageKey).asRef<FilterImage>();
  ASSERT_TRUE(resized);
  // The picture is fitted into 2048x2048 by the smaller of 2048/4000 = 0.512 and 2048/3000 =
  // 0.683, so the height becomes 3000 * 0.512 = 1536 and both factors agree.
  EXPECT_NEAR(resized->extent().size.width, 2048, 1e-6);
  EXPECT_NEAR(resized->extent().size.height, 1536, 1e-6);
  EXPECT_DOUBLE_EQ(node->valueForOutputNamed(QStringLiteral("outputWidthFactor")).toDouble(), 0.512);
  EXPECT_DOUBLE_EQ(node->valueForOutputNamed(QStringLiteral("outputHeightFactor")).toDouble(), 0.512);
  EXPECT_EQ(node->displayName(), QStringLiteral("2048x2048"));

  node->setValueForInputNamed(true, QStringLiteral("inputDownsizeOnly"));
  node->setValueForInputNamed(Value(uniformImage(1, 0, 0, makeRect(0, 0, 1000, 800))), kCIInputImageKey);
  // Fitting would enlarge 1000x800 by 2.048; downsize-only keeps the size and reports a factor of
  // 1.
  EXPECT_EQ(node->valueForOutputNamed(kCIOutputImageKey).asRef<FilterImage>()->extent().size.width, 1000);
  EXPECT_EQ(node->valueForOutputNamed(QStringLiteral("outputWidthFactor")).toDouble(), 1);

  // Targets beyond the largest side are held to it.
  node->setValueForInputNamed(false, QStringLiteral("inputDownsizeOnly"));
  node->setValueForInputNamed(1e9, QStringLiteral("inputWidth"));
  node->setValueForInputNamed(1e9, QStringLiteral("inputHeight"));
  // The input is still 1000x800, so an unbounded target would scale it a millionfold.
  EXPECT_LE(node->valueForOutputNamed(kCIOutputImageKey).asRef<FilterImage>()->extent().size.width, 16384);
}

TEST_F(ZGKImageNodes, InfoCropAndResizeToOther) {
  auto big = uniformImage(0, 1, 0, makeRect(0, 0, 200, 100));
  auto small = uniformImage(0, 0, 1, makeRect(10, 10, 50, 20));
  auto info = ZGKCIImageInfoNode::defaultNode();
  info->setValueForInputNamed(Value(big), kCIInputImageKey);
  EXPECT_EQ(info->valueForOutputAtIndex(0).toDouble(), 200);
  EXPECT_EQ(info->valueForOutputAtIndex(1).toDouble(), 100);
  // Taking the image away must bring the size back to 0, not leave the last one standing.
  info->setValueForInputNamed(Value(), kCIInputImageKey);
  EXPECT_EQ(info->valueForOutputAtIndex(0).toDouble(), 0);

  auto crop = ZGKCropToOtherImageNode::defaultNode();
  crop->setValueForInputNamed(Value(big), kCIInputImageKey);
  crop->setValueForInputNamed(Value(small), kCIInputBackgroundImageKey);
  // The crop keeps the position of the other image as well as its size; here that rectangle lies
  // wholly inside the big one.
  EXPECT_EQ(crop->valueForOutputAtIndex(0).asRef<FilterImage>()->extent(), makeRect(10, 10, 50, 20));

  auto resize = ZGKResizeToOtherImage::defaultNode();
  resize->setValueForInputNamed(Value(small), kCIInputImageKey);
  resize->setValueForInputNamed(Value(big), kCIInputBackgroundImageKey);
  // 50x20 becomes 200x100, a factor of 4 across and 5 down: unlike ZGKResizeImageNode with its
  // defaults, this node does not keep the aspect.
  Rect r = resize->valueForOutputAtIndex(0).asRef<FilterImage>()->extent();
  EXPECT_NEAR(r.size.width, 200, 1e-6);
  EXPECT_NEAR(r.size.height, 100, 1e-6);
}

TEST_F(ZGKImageNodes, ImageSourcesReadOnlyTheResources) {
  // Covers absolute and home paths, a climb out of the resources, and a climb hidden behind a
  // subfolder. An empty answer stands for refusal.
  const char* refused[] = {"/etc/passwd", "~/.bashrc", "../CMakeLists.txt", "Filters/../../CMakeLists.txt", ""};
  for (const char* path : refused) EXPECT_TRUE(ZGKResourceFilePath(QString::fromLatin1(path)).isEmpty()) << path;
  EXPECT_FALSE(ZGKResourceFilePath(QStringLiteral("DefaultImage.jpg")).isEmpty());

  auto outside = ZGKCIImageGeneratorNode::createWithContentOfFileAtPath(QStringLiteral("/usr/share/pixmaps/debian-logo.png"));
  // A refused path still makes a node; only its output is empty, so callers must check the value
  // and not the node.
  EXPECT_TRUE(outside->valueForOutputNamed(kCIOutputImageKey).isNil());
  auto inside = ZGKCIImageGeneratorNode::createWithContentOfFileAtPath(QStringLiteral("DefaultImage.jpg"));
  auto picture = inside->valueForOutputNamed(kCIOutputImageKey).asRef<FilterImage>();
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->extent().size.width, 640);

  auto missing = ZGKImageFolderGeneratorNode::createWithContentOfFolderAtPath(QStringLiteral("NoSuchFolder"));
  // Without pictures there is no last index, so the index input has no real upper bound.
  EXPECT_EQ(missing->inputs().front()->maxValue().toUInt64(), UINT64_MAX);
  EXPECT_TRUE(missing->valueForOutputNamed(kCIOutputImageKey).isNil());
  auto home = ZGKImageFolderGeneratorNode::createWithContentOfFolderAtPath(QStringLiteral("~"));
  // The tilde is not expanded to a home folder.
  EXPECT_TRUE(home->currentContent().isEmpty());
}

}  // namespace
}  // namespace vg
