/*
 * Bubble outlines are checked here from the bottom up: first the tables kept per type, then the
 * generators that turn a size and a variety into a path around the origin, and last the functions
 * that place such a path on a frame and derive the text area from it. Many tests compare outlines
 * through their text form, so a difference in a single printed point counts. Several generators
 * use seeded random numbers and caches, and the tests hold them to the same result whatever was
 * drawn or built before, and on whichever thread.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <limits>

#include "BalloonTestSupport.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/BubbleOutlines.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/BubblePathGenerators.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/BubbleTypes.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/TailGeometry.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVPathTextForm.h"
#include "Dozoruzidov/ZVGraphics2DKit/Shapes/ZVRandom.h"
#include "Dozoruzidov/ZVGraphics2DKit/Shapes/ZVStreamShapes.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PropertyList.h"

using namespace vg;
using namespace vg::test;

namespace {

TEST(BubbleTypes, TableOfNamesVarietiesAndWidths) {
  struct Row {
    int type;
    float variety;
    double width;
  };
  // The rows for 12 and -1 stand for types that don't exist: they get the fallbacks, variety 0 and
  // width 100, and no error.
  const Row rows[] = {{0, 0.0f, 100}, {1, 0.5f, 110}, {2, 0.1f, 110}, {3, 0.1f, 110}, {4, 0.0f, 100},
                      {5, 0.5f, 110}, {6, 0.5f, 110}, {7, 0.2f, 100}, {8, 0.0f, 100}, {9, 0.8f, 100},
                      {10, 0.0f, 110}, {11, 0.0f, 100}, {12, 0.0f, 100}, {13, 0.0f, 100}, {-1, 0.0f, 100}};
  for (const Row& row : rows) {
    EXPECT_FLOAT_EQ(defaultVarietyForType(row.type), row.variety) << row.type;
    EXPECT_EQ(newBalloonWidthForType(row.type), row.width) << row.type;
  }
  // The key name and the shown name of a type are separate: type 7 is a rounded square in the
  // first and a robot in the second.
  EXPECT_EQ(nameForBubbleType(7), "kStyleBalloonTypeRoundedSquare");
  EXPECT_EQ(localizedNameForBubbleType(7), "Robot");
  EXPECT_EQ(localizedNameForBubbleType(3), "Exclaim 2");
  // 12 is the gap just below the continuation type, which is 13. The smallest int makes sure that
  // a far negative type is turned away like -1.
  for (int invalid : {12, -1, std::numeric_limits<int>::min()}) {
    EXPECT_EQ(nameForBubbleType(invalid), "Invalid");
    EXPECT_EQ(localizedNameForBubbleType(invalid), "Invalid");
  }
  EXPECT_EQ(kStyleBalloonTypeContinuation, 13);
}

// Every name the balloons show is in the English strings table.
TEST(BubbleTypes, ShownNamesAreInTheEnglishTable) {
  auto data = FileManager::readFile(Bundle::resourcePath() + QStringLiteral("/en.lproj/Localizable.plist"));
  // Both pointers are used directly afterwards, so a missing or unreadable table has to end the
  // test here.
  ASSERT_TRUE(data);
  DictionaryPtr table = PropertyListSerialization::propertyListWithData(*data).dictionary();
  ASSERT_TRUE(table);
  QStringList shown{QStringLiteral("More words here...")};
  // Starting at -1 brings in the name given to an invalid type, so that word needs an entry in the
  // table as well.
  for (int type = -1; type < kBubbleTypeCount; ++type) shown << localizedNameForBubbleType(type);
  for (int type = -1; type <= kTailTypeJagged; ++type) shown << localizedNameForTailType(type);
  for (const QString& name : shown) EXPECT_TRUE(table->find(name)) << name.toStdString();
}

TEST(BubbleGenerators, ElementCountsFollowTheVariety) {
  struct Case {
    const char* name;
    BubblePathGenerator generator;
    float variety;
    ElementCounts counts;
  };
  // The counts read move, line, curve, close. Thought goes from 5 curves at variety 0 to 20 at
  // variety 1, and exclaim from 21 lines at 0 to 31 at 0.5, so a change in how variety becomes a
  // number of points shows up here.
  const Case cases[] = {
      {"thought 0", thoughtBubblePathOfSizeWithVariety, 0, {1, 0, 5, 1}},
      {"thought 1", thoughtBubblePathOfSizeWithVariety, 1, {1, 0, 20, 1}},
      {"exclaim 0", exclaimBubblePathOfSizeWithVariety, 0, {1, 21, 0, 1}},
      {"exclaim 0.5", exclaimBubblePathOfSizeWithVariety, 0.5f, {1, 31, 0, 1}},
      {"exclaim2 0", exclaim2BubblePathOfSizeWithVariety, 0, {1, 0, 10, 1}},
      {"rough 0.5", roughBubblePathOfSizeWithVariety, 0.5f, {1, 0, 31, 1}},
      {"rough2 0.5", rough2BubblePathOfSizeWithVariety, 0.5f, {1, 0, 30, 1}},
      {"buzz 0", buzzBubblePathOfSizeWithVariety, 0, {1, 9, 0, 1}},
      {"space", spaceBubblePathOfSizeWithVariety, 0.7f, {1, 4, 12, 1}},
      {"tv", tvBubblePathOfSizeWithVariety, 0.3f, {1, 0, 4, 1}},
      {"speech 0.4", speechBubblePathOfSizeWithVariety, 0.4f, {1, 0, 4, 1}},
      {"speech -0.4", speechBubblePathOfSizeWithVariety, -0.4f, {1, 0, 4, 1}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(elementCounts(c.generator({120, 80}, c.variety).get()), c.counts) << c.name;
}

TEST(BubbleGenerators, ThoughtPuffsSitOnTheRadiusOfTheirCount) {
  // 5 puffs on radius 35 at variety 0, 20 on radius 50 at variety 1.
  EXPECT_DOUBLE_EQ(thoughtBubblePathWithVariety(0)->elements()[0].points[0].x, 35);
  EXPECT_DOUBLE_EQ(thoughtBubblePathWithVariety(1)->elements()[0].points[0].x, 50);
  // Speech at 0 is the true oval.
  auto oval = speechBubblePathOfSizeWithVariety({100, 60}, 0);
  // Generated paths are centred on the origin, so a 100 × 60 oval starts at (-50, -30).
  EXPECT_TRUE(oval->isEqual(ZVBezierPath::bezierPathWithOvalInRect({{-50, -30}, {100, 60}}).get()));
}

// The outline as text, at one fixed size, so that two results can differ only through the
// generator, the variety or some hidden state.
QString textOf(BubblePathGenerator generator, float variety) {
  return NSStringFromZVBezierPath(generator({140, 90}, variety).get());
}

const BubblePathGenerator kAllGenerators[] = {
    speechBubblePathOfSizeWithVariety, thoughtBubblePathOfSizeWithVariety,  exclaimBubblePathOfSizeWithVariety,
    exclaim2BubblePathOfSizeWithVariety, roughBubblePathOfSizeWithVariety, rough2BubblePathOfSizeWithVariety,
    roundedSquareBubblePathOfSizeWithVariety, squareBubblePathOfSizeWithVariety, buzzBubblePathOfSizeWithVariety,
    spaceBubblePathOfSizeWithVariety, tvBubblePathOfSizeWithVariety};

// A burst tail: its tip is a seeded burst.
QString burstTailText() {
  TailSpine spine = TailSpine::make({0, 0}, {60, 90}, nullptr);
  return NSStringFromZVBezierPath(tailOutlinePath(spine, 10, kTailTypeCurved, kTailKindBurst, nullptr).get());
}

TEST(BubbleGenerators, OutlinesDoNotDependOnOtherRandomDrawsOrThreads) {
  const float varieties[] = {0, 0.25f, 0.5f, 1};
  // The burst tail goes in first and the generators follow in table order. The second list is
  // filled the same way, so equal positions hold the same outline.
  std::vector<QString> first{burstTailText()};
  for (BubblePathGenerator g : kAllGenerators)
    for (float v : varieties) first.push_back(textOf(g, v));
  // Unrelated draws of the shared generator in between change nothing.
  ZVRandom::srand(7);
  for (int i = 0; i < 100; ++i) ZVRandom::randomFloatFromTo(0, 1);
  std::vector<QString> second{burstTailText()};
  for (BubblePathGenerator g : kAllGenerators)
    for (float v : varieties) second.push_back(textOf(g, v));
  EXPECT_EQ(first, second);

  // Worker threads building fresh cache keys at once get the same outlines as a
  // build on this thread (the keys below are new to the caches).
  const float fresh[] = {0.7f, 0.8f, 0.9f};
  std::vector<std::future<std::vector<QString>>> workers;
  // The async policy forces a real thread. Without it the work could be put off until get() and
  // run on this thread, and nothing would happen at the same time.
  for (int t = 0; t < 4; ++t)
    workers.push_back(std::async(std::launch::async, [&] {
      std::vector<QString> texts;
      for (int round = 0; round < 20; ++round) {
        // A draw from the shared generator before each burst tail would shift the tail's points if
        // it still took its numbers from there.
        ZVRandom::randomFloatFromTo(0, 1);
        texts.push_back(burstTailText());
      }
      for (BubblePathGenerator g : kAllGenerators)
        for (float v : fresh) texts.push_back(textOf(g, v));
      return texts;
    }));
  std::vector<QString> results[4];
  // get() waits for the worker, which matters because the lambdas hold references to locals such
  // as fresh. It also passes on an exception thrown in the worker.
  for (int t = 0; t < 4; ++t) results[t] = workers[t].get();
  // Laid out as each worker filled its list: 20 burst tails, then 11 generators with 3 varieties
  // each, 53 texts in all.
  std::vector<QString> here(20, burstTailText());
  for (BubblePathGenerator g : kAllGenerators)
    for (float v : fresh) here.push_back(textOf(g, v));
  for (const auto& r : results) EXPECT_EQ(r, here);
}

TEST(BubbleGenerators, TheirOwnRandomStreamDrawsWhatTheSharedOneWould) {
  for (int seed : {100, 150, 301, 320}) {
    // Both sources are seeded anew for each seed, so the 50 draws start in step. After one
    // mismatch the rest would say nothing, hence the assert.
    ZVRandom::srand(seed);
    ZVRandomStream stream(seed);
    for (int i = 0; i < 50; ++i) ASSERT_EQ(stream.randomFloatFromTo(35, 40), ZVRandom::randomFloatFromTo(35, 40));
  }
  // The tail's burst is the shared constructor's outline.
  Rect square{{50, 80}, {20, 20}};
  // Both calls get the same rect and numbers, so the version with its own stream must match the
  // shared one point for point.
  EXPECT_EQ(NSStringFromZVBezierPath(exclaim2PathInRectOffsetCountWithOwnRandomStream(square, 40, 7).get()),
            NSStringFromZVBezierPath(ZVBezierPath::bezierPathWithExclaim2InRectOffsetCount(square, 40, 7).get()));
}

TEST(BubbleGenerators, VarietyOutsideTheRangeIsClampedAndNaNIsZero) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (BubblePathGenerator g : {thoughtBubblePathOfSizeWithVariety, exclaimBubblePathOfSizeWithVariety,
                                exclaim2BubblePathOfSizeWithVariety, roughBubblePathOfSizeWithVariety,
                                rough2BubblePathOfSizeWithVariety, buzzBubblePathOfSizeWithVariety}) {
    EXPECT_EQ(textOf(g, 1e9f), textOf(g, 1));
    EXPECT_EQ(textOf(g, -5), textOf(g, 0));
    // NaN fails every ordered comparison, so a plain range check would let it through. It needs
    // handling of its own to end up as 0.
    EXPECT_EQ(textOf(g, nan), textOf(g, 0));
  }
  // Speech is tested for NaN alone: it also takes negative varieties, such as the -0.4 in the
  // table of counts, so the rule that turns -5 into 0 isn't asked of it.
  EXPECT_EQ(textOf(speechBubblePathOfSizeWithVariety, nan), textOf(speechBubblePathOfSizeWithVariety, 0));
}

TEST(BubbleGenerators, SizedPathsFillTheirRectAndDoNotDisturbTheCache) {
  for (BubblePathGenerator g : kAllGenerators) {
    // The two sizes have opposite proportions but the same variety. If stretching the first path
    // changed the cached one, the second would miss its rect.
    expectRectNear(g({300, 40}, 0.5f)->bounds(), {{-150, -20}, {300, 40}}, 1e-6);
    expectRectNear(g({60, 200}, 0.5f)->bounds(), {{-30, -100}, {60, 200}}, 1e-6);
  }
  // Square and space ignore the variety.
  EXPECT_EQ(textOf(squareBubblePathOfSizeWithVariety, 0.1f), textOf(squareBubblePathOfSizeWithVariety, 0.9f));
  EXPECT_EQ(textOf(spaceBubblePathOfSizeWithVariety, 0.1f), textOf(spaceBubblePathOfSizeWithVariety, 0.9f));
}

TEST(BubbleOutlines, EveryTypePlacedOnAFrameFillsIt) {
  // A frame is given by centre, size and rotation in degrees. Centre (300, 200) with size 200 ×
  // 100 is the rect from (200, 150).
  BubbleFrame frame{{300, 200}, {200, 100}, 0};
  for (int type = 0; type < kBubbleTypeCount; ++type) {
    auto outline = generatedBubbleOutline(type, defaultVarietyForType(type), frame, true);
    ASSERT_TRUE(outline) << type;
    expectRectNear(outline->bounds(), {{200, 150}, {200, 100}}, 1e-6);
    EXPECT_EQ(outline->miterLimit(), 25.0);
  }
  // An unknown type yields a null outline and a null text area, so callers have to test the
  // result.
  EXPECT_FALSE(generatedBubbleOutline(12, 0, frame, true));
  EXPECT_FALSE(generatedBubbleTextArea(-1, 0, frame));
}

TEST(BubbleOutlines, TextAreasShrinkByTheirMargin) {
  BubbleFrame frame{{50, 50}, {100, 100}, 0};
  // Speech: the outline itself.
  EXPECT_TRUE(generatedBubbleTextArea(0, 0.3f, frame)->isEqual(generatedBubbleOutline(0, 0.3f, frame, true).get()));
  // Thought at 0.2: margin 3, the variety-0 oval scaled by 100/106 about the centre.
  auto oval = speechBubblePathOfSizeWithVariety({100, 100}, 0);
  // The margin counts on both sides: 100 / (100 + 2 · 3) = 100 / 106. The last two numbers move
  // the oval from the origin to the frame's centre.
  oval->transformUsingAffineTransform(AffineTransform{100 / 106.0, 0, 0, 100 / 106.0, 50, 50});
  EXPECT_TRUE(generatedBubbleTextArea(1, 0.2f, frame)->isEqual(oval.get()))
      << generatedBubbleTextArea(1, 0.2f, frame)->description().toStdString();
  // Half of the shrunken width is 50 · 100 / 106, about 47.17, so the area starts near 2.83 and is
  // about 94.34 wide.
  expectRectNear(generatedBubbleTextArea(1, 0.2f, frame)->bounds(), {{50 - 5000 / 106.0, 50 - 5000 / 106.0}, {10000 / 106.0, 10000 / 106.0}}, 1e-9);
  // The margin depends on the variety as well as the type: thought has 3 at 0.2 but none at 0.6.
  EXPECT_EQ(bubbleTextAreaRecipeForType(1, 0.6f)->margin, 0);
  // Rough: margin 5 on a 120 × 60 frame.
  BubbleFrame wide{{0, 0}, {120, 60}, 0};
  // Each axis has its own factor, 120 / 130 across and 60 / 70 down, so the area is about 110.77 ×
  // 51.43 and no longer has the frame's proportions.
  expectRectNear(generatedBubbleTextArea(5, 0.5f, wide)->bounds(), {{-60 * 120 / 130.0, -30 * 60 / 70.0}, {120 * 120 / 130.0, 60 * 60 / 70.0}}, 1e-4);
}

TEST(BubbleOutlines, RotationTurnsAboutTheCentreOnlyWhenAsked) {
  BubbleFrame frame{{100, 100}, {100, 40}, 90};
  // Without the flag the frame's 90 degrees are left out and the rect is 100 × 40 from (50, 80).
  // With it, width and height change places around the same centre, giving 40 × 100 from (80, 50).
  expectRectNear(generatedBubbleOutline(8, 0, frame, false)->bounds(), {{50, 80}, {100, 40}}, 1e-6);
  expectRectNear(generatedBubbleOutline(8, 0, frame, true)->bounds(), {{80, 50}, {40, 100}}, 1e-6);
  // The text area takes no flag: it always follows the rotation.
  expectRectNear(generatedBubbleTextArea(8, 0, frame)->bounds(), {{80, 50}, {40, 100}}, 1e-6);
}

}  // namespace
