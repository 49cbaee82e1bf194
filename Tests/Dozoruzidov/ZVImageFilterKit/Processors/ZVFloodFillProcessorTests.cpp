// Flood fill: whole and empty fills, hard and anti-aliased edges in the fill, mask
// and blend modes, the colour match, row lengths of the buffers, and the GPU mask.
#include <gtest/gtest.h>

#include <QImage>
#include <array>
#include <random>

#include "Dozoruzidov/ZVImageFilterKit/GPU/GPUTestSupport.h"
#include "Dozoruzidov/ZVImageFilterKit/Processors/ZVFloodFillProcessor.h"
#include "Dozoruzidov/ZVImageFilterKit/Processors/ZVFloodFillRegion.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/RectFunctions.h"

using namespace vg;

namespace {

using Pixel = std::array<int, 4>;

// Reads the raw bytes in the order red, green, blue, alpha. It takes four bytes per pixel and rows
// without padding for granted and does not check the coordinates, so it suits only such textures
// and points inside them.
Pixel pixelAt(const ZVGPUTexture2D& texture, int x, int y) {
  const uint8_t* p = texture.bytes() + (size_t(y) * size_t(texture.width()) + size_t(x)) * 4;
  return {p[0], p[1], p[2], p[3]};
}

// Red columns 0-2, an anti-aliased column 3 (half red over white), white columns 4-5.
Ref<ZVGPUTexture2D> edgeTexture() {
  QImage image(6, 3, QImage::Format_ARGB32);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 6; ++x)
      image.setPixel(x, y, x < 3 ? qRgb(255, 0, 0) : x == 3 ? qRgb(255, 128, 128) : qRgb(255, 255, 255));
  return vg::test::gpuImageOf(image)->texture();
}

// Random pictures of a few colours, blends between them and stray pixels, filled in
// every mode, with and without a match map; one hash of every result. Wider pictures
// repeat pixels along rows for long stretches; a written destination has stray
// non-zero pixels before the fill.
struct FloodFixtureShape {
  // The defaults belong to the first pinned hash in ScanlineFillKeepsItsExactResults. Changing one
  // of them changes the pictures and with them the expected value.
  uint32_t maxSide = 24;
  bool longStretches = false, writtenDestination = false;
};

// The fill under test supplies match(), used to build the map, and a call operator that runs the
// fill and returns the extent as four ints. The hash depends on each random draw and its order, so
// adding, removing or moving a draw invalidates the pinned values.
template <class Fill>
uint64_t floodFixtureHash(Fill fill, FloodFixtureShape shape = {}) {
  // The second generator serves only the optional stretches and the stray destination pixels.
  // Turning those on therefore leaves the draws of the first generator, and so the sizes, colours
  // and modes, in step for a given maxSide.
  std::mt19937 rng(2024), extra(7);
  // Packs red into the lowest byte and alpha into the highest. The divisions truncate, so a colour
  // channel never exceeds its alpha.
  auto premultiplied = [](uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return r * a / 255 | (g * a / 255) << 8 | (b * a / 255) << 16 | a << 24;
  };
  uint64_t hash = 1469598103934665603ull;
  // Each value is xored in before the multiplication, so the order of the values matters as well
  // as their content. The product wraps around in 64 bits, which is well defined for unsigned
  // numbers.
  auto mix = [&](uint32_t v) { hash = (hash ^ v) * 1099511628211ull; };
  for (int round = 0; round < 300; ++round) {
    const int w = 1 + int(rng() % shape.maxSide), h = 1 + int(rng() % shape.maxSide);
    uint32_t palette[4];
    // Components are drawn alpha first: the order the pinned hash was made with.
    auto randomColor = [&](bool mostlyOpaque) {
      // Each component has its own initialiser because the order in which function arguments are
      // evaluated is not fixed. Drawing inside the call could give different pictures with another
      // compiler.
      const uint32_t a = mostlyOpaque ? (rng() % 3 ? 255 : rng() % 256) : rng() % 256;
      const uint32_t b = rng() % 256, g = rng() % 256, r = rng() % 256;
      return premultiplied(r, g, b, a);
    };
    for (uint32_t& p : palette) p = randomColor(true);
    std::vector<uint32_t> source(size_t(w) * size_t(h));
    for (uint32_t& p : source) {
      // Six pixels in ten take the main colour, so that connected regions form. Two take another
      // palette colour, one is raw noise whose channels may exceed its alpha, and one is a blend
      // that imitates an anti-aliased edge.
      const uint32_t r = rng() % 10;
      if (r < 6)
        p = palette[0];
      else if (r < 8)
        p = palette[1 + rng() % 3];
      else if (r < 9)
        p = uint32_t(rng());
      else {
        // The blend runs channel by channel, from the main colour at t = 0 to the other at t =
        // 255. With channels 200 and 100 and t = 51 the result is (200 * 204 + 100 * 51) / 255 =
        // 180.
        const uint32_t other = palette[1 + rng() % 3], t = rng() % 256;
        p = 0;
        for (int i = 0; i < 4; ++i)
          p |= (((palette[0] >> (8 * i)) & 255) * (255 - t) + ((other >> (8 * i)) & 255) * t) / 255 << (8 * i);
      }
    }
    // Going from left to right, a pixel copies its left neighbour seven times in eight, so copies
    // chain into runs. The first pixel of a row is left alone, which keeps runs from crossing
    // rows.
    if (shape.longStretches)
      for (size_t i = 1; i < source.size(); ++i)
        if (i % size_t(w) != 0 && extra() % 8 != 0) source[i] = source[i - 1];
    const int column = int(rng() % uint32_t(w)), row = int(rng() % uint32_t(h));
    // Usually the seed is the colour under the starting point. One time in five it is a palette
    // colour that may not match there, which covers fills that stop at once.
    const uint32_t seed = rng() % 5 ? source[size_t(row) * size_t(w) + size_t(column)] : palette[rng() % 4];
    const uint32_t fillColor = rng() % 4 ? randomColor(false) : 0;
    const bool mask = rng() % 3 == 0, blend = rng() % 2, useMap = rng() % 3 == 0;
    // Both row lengths get 0 to 2 spare pixels, drawn separately, so a fill that uses one buffer's
    // row length for another gives a different hash.
    const size_t destinationRow = size_t(w) + rng() % 3, mapRow = size_t(w) + rng() % 3;
    std::vector<uint32_t> map, destination(destinationRow * size_t(h), 0);
    if (shape.writtenDestination)
      for (uint32_t& d : destination)
        if (extra() % 16 == 0) d = uint32_t(extra()) | 1;
    if (useMap) {
      map.assign(mapRow * size_t(h), 0);
      // The map has to be complete before the fill runs, because the fill overwrites source
      // pixels. Without a map the vector stays empty: the fill gets a null pointer and the hash
      // loop below adds nothing.
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          map[size_t(y) * mapRow + size_t(x)] = fill.match(source[size_t(y) * size_t(w) + size_t(x)], seed);
    }
    const auto extent = fill(useMap ? map.data() : nullptr, mapRow * 4, destination.data(), destinationRow * 4,
                             source.data(), w, h, column, row, fillColor, seed, mask, blend);
    // The whole destination is hashed, spare pixels included, so a write past the end of a row
    // shows up. The source is hashed too, since the fill marks the pixels it has taken there.
    for (uint32_t v : destination) mix(v);
    for (uint32_t v : source) mix(v);
    for (uint32_t v : map) mix(v);
    for (int v : extent) mix(uint32_t(v));
  }
  return hash;
}

// Adapts the region fill to the fixture. The match comes from the same colour test as the fill, so
// fills with and without a map can be compared on equal terms.
struct RegionFill {
  uint32_t match(uint32_t pixel, uint32_t seed) const { return ZVFloodFillColorMatch(pixel, seed); }
  std::array<int, 4> operator()(uint32_t* map, size_t mapBytes, uint32_t* destination, size_t destinationBytes,
                                uint32_t* source, int w, int h, int column, int row, uint32_t fill, uint32_t seed,
                                bool mask, bool blend) const {
    std::vector<ZVFloodFillSpanEntry> stack;
    const ZVFloodFillExtent e = ZVFloodFillRegion({map, mapBytes, destination, destinationBytes, source, w, h},
                                                  {fill, seed, mask, blend}, column, row, stack);
    // The order of the four values is part of the hash.
    return {e.minX, e.minY, e.maxX, e.maxY};
  }
};

}  // namespace

TEST(ZVFloodFillProcessor, WholeAndEmptyFills) {
  vg::test::CurrentGPUContext context;
  Ref<ZVGPUTexture2D> texture = vg::test::gpuImageOf(vg::test::solidImage(9, 7, QColor(10, 200, 30)))->texture();
  ZVFloodFillProcessor processor;
  Ref<Color> blue = Color::calibratedRGB(0, 0, 1, 1);
  // A rectangle that no fill of this texture can produce, so it is clear whether the bounds were
  // written. It is set again before the second part, which expects it to survive.
  Rect bounds = makeRect(-9, -9, 1, 1);
  // The fractional point falls in pixel (4, 3). The last two arguments turn mask and blending off,
  // so the plain colour is expected everywhere.
  Ref<ZVGPUTexture2D> filled = processor.floodFillTexture(texture.get(), {4.5, 3.2}, blue.get(), &bounds, false, false);
  ASSERT_TRUE(filled);
  EXPECT_EQ(bounds, makeRect(0, 0, 9, 7));
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 9; ++x) EXPECT_EQ(pixelAt(*filled, x, y), (Pixel{0, 0, 255, 255}));
  EXPECT_EQ(pixelAt(*texture, 4, 3), (Pixel{10, 200, 30, 255}));  // the fill marks a copy, not the texture

  bounds = makeRect(-9, -9, 1, 1);
  // One point left of the texture, one at x = width and one at y = height: the last valid
  // positions are 8 and 6. Such a seed still gives a texture of full size, but a clear one, and
  // leaves the caller's bounds alone.
  for (Point seed : {Point{-1, 5}, Point{9, 0}, Point{0, 7}}) {
    Ref<ZVGPUTexture2D> none = processor.floodFillTexture(texture.get(), seed, blue.get(), &bounds);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->width(), 9);
    EXPECT_EQ(bounds, makeRect(-9, -9, 1, 1));
    EXPECT_EQ(none->trimmedExtent(), RectNull);
  }
}

TEST(ZVFloodFillProcessor, EdgesInTheFillAndItsModes) {
  vg::test::CurrentGPUContext context;
  Ref<ZVGPUTexture2D> texture = edgeTexture();
  ZVFloodFillProcessor processor;
  Ref<Color> blue = Color::calibratedRGB(0, 0, 1, 1);
  Rect bounds;
  // The half-red column differs from the seed by a level of 128, which leaves 127 for the fill.
  // Mixing blue at 127 / 255 with white at 128 / 255 gives (128, 128, 255). That column counts as
  // filled, so the bounds are four wide.
  Ref<ZVGPUTexture2D> blended = processor.floodFillTexture(texture.get(), {0, 1}, blue.get(), &bounds);
  EXPECT_EQ(bounds, makeRect(0, 0, 4, 3));
  EXPECT_EQ(pixelAt(*blended, 1, 1), (Pixel{0, 0, 255, 255}));
  EXPECT_EQ(pixelAt(*blended, 3, 2), (Pixel{128, 128, 255, 255}));  // the white share stays
  EXPECT_EQ(pixelAt(*blended, 4, 0), (Pixel{0, 0, 0, 0}));          // the hard edge stops the fill

  // With blending off the edge pixel takes the full colour, whatever its level.
  Ref<ZVGPUTexture2D> plain = processor.floodFillTexture(texture.get(), {0, 1}, blue.get(), nullptr, false, false);
  EXPECT_EQ(pixelAt(*plain, 3, 0), (Pixel{0, 0, 255, 255}));
  // In mask mode the colour passed in plays no part: a pixel holds its share of the fill in all
  // four channels, 255 inside and 255 - 128 = 127 at the edge.
  Ref<ZVGPUTexture2D> mask = processor.floodFillTexture(texture.get(), {0, 1}, blue.get(), nullptr, true, false);
  EXPECT_EQ(pixelAt(*mask, 0, 0), (Pixel{255, 255, 255, 255}));
  EXPECT_EQ(pixelAt(*mask, 3, 1), (Pixel{127, 127, 127, 127}));
  EXPECT_EQ(pixelAt(*mask, 5, 1), (Pixel{0, 0, 0, 0}));
}

TEST(ZVFloodFillProcessor, ColorMatch) {
  // Pixels are packed with alpha in the highest byte and red in the lowest, so 0xFF0000FF is
  // opaque red.
  const uint32_t stop = ZVFloodFillProcessor::StopValue, red = 0xFF0000FF, white = 0xFFFFFFFF;
  struct Case {
    uint32_t pixel, seed, answer;
  };
  // An answer of 0 is a full match, the stop value is no match, and a value between is a level
  // repeated in all four bytes, such as 0x80 for half red over white. A difference of one step per
  // channel still counts as a full match, and a pixel already holding the stop value is refused.
  for (const Case& c : {Case{stop, red, stop}, Case{red, red, 0}, Case{0x00000000, 0x00000000, 0},
                        Case{white, 0x00000000, stop}, Case{0x00000000, red, stop}, Case{white, red, stop},
                        Case{0xFF8080FF, red, 0x80808080}, Case{0xFF0101FE, red, 0}})
    EXPECT_EQ(ZVFloodFillProcessor::colorMatch(c.pixel, c.seed), c.answer) << std::hex << c.pixel << " " << c.seed;
  // Colours are multiplied by alpha before packing. From the highest byte down this is alpha 0x7F,
  // blue 0, green 0x40 (a quarter of the range, 0.5 * 0.5) and red 0x80.
  EXPECT_EQ(ZVFloodFillProcessor::packColor(Color::calibratedRGB(1, 0.5, 0, 0.5).get()), 0x7F004080u);
  EXPECT_EQ(ZVFloodFillProcessor::packColor(Color::calibratedRGB(1, 1, 1, 0).get()), 0u);
}

TEST(ZVFloodFillProcessor, BuffersKeepTheirOwnRowLengths) {
  // Source rows of 4 pixels, destination rows of 7: the fill lands on the right rows.
  std::vector<uint32_t> source(4 * 3, 0xFF0000FF), destination(7 * 3, 0);
  ZVFloodFillProcessor processor;
  Rect bounds;
  // Row lengths are given in bytes, while width, height and start are in pixels. If the source's
  // row length were used for the destination, row 1 would begin at index 4, which is column 4 of
  // row 0, and the check of the spare columns would fail.
  processor.floodfill(nullptr, 0, destination.data(), 7 * 4, source.data(), 4, 3, 2, 1, 0xFFFF0000, 0xFF0000FF, &bounds,
                      false, false);
  EXPECT_EQ(bounds, makeRect(0, 0, 4, 3));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 7; ++x)
      EXPECT_EQ(destination[size_t(y) * 7 + size_t(x)], x < 4 ? 0xFFFF0000u : 0u) << x << "," << y;
  // A top of -1 means the work queue is empty: the fill has used up everything it pushed.
  EXPECT_EQ(processor.queueTop(), -1);
}

TEST(ZVFloodFillProcessor, GPUMaskOfTheColourUnderThePoint) {
  vg::test::CurrentGPUContext context;
  Ref<ZVGPUTexture2D> texture = edgeTexture();
  ZVFloodFillProcessor processor;
  // No colour is passed, so the match is made against the pixel at (1, 1), which is red. The mask
  // is then opaque over red and clear over white.
  Ref<ZVGPUImage> mask = processor.maskForFloodFillTextureAtPointWithColor(texture.get(), {1, 1}, nullptr);
  ASSERT_TRUE(mask);
  EXPECT_EQ(mask->pixelFormat(), 1);
  EXPECT_EQ(mask->colorAtXY(0, 0)->rgba().alpha, 1);
  EXPECT_EQ(mask->colorAtXY(5, 0)->rgba().alpha, 0);
}

TEST(ZVFloodFillProcessor, ScanlineFillKeepsItsExactResults) {
  // The hash of the pixel-by-pixel fill over the same pictures: spans, levels at
  // anti-aliased edges, push order and the destination test all feed into it.
  EXPECT_EQ(floodFixtureHash(RegionFill{}), 0x1b78068717d24ecull);
  // Long stretches in wide rows, and destinations already written in places.
  EXPECT_EQ(floodFixtureHash(RegionFill{}, {24, false, true}), 0xd076212b64b6ad74ull);
  // Sides of up to 90 pixels leave room for long runs along a row. A mismatch here says only that
  // some result changed, not which picture or mode.
  EXPECT_EQ(floodFixtureHash(RegionFill{}, {90, true, false}), 0x644e01473f4678e9ull);
  EXPECT_EQ(floodFixtureHash(RegionFill{}, {90, true, true}), 0x539207cbd835fabfull);
}

TEST(ZVFloodFillProcessor, LargeMazeFillsEveryOpenPixel) {
  // Walls every 50th column with a gap every 200 rows: the fill winds through all of it.
  const int width = 640, height = 480;
  // The walls stand at columns 49, 99 and so on up to 599, with openings at rows 0, 200 and 400.
  // The 13 strips between them connect only through those rows, so the fill must turn back and
  // forth to reach them all.
  auto isWall = [](int x, int y) { return x % 50 == 49 && y % 200 != 0; };
  const uint32_t wall = 0xFFFFFFFF, seed = 0xFF0000FF, fill = 0xFF00FF00;
  std::vector<uint32_t> source(size_t(width) * height), destination(source.size(), 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) source[size_t(y) * width + x] = isWall(x, y) ? wall : seed;
  ZVFloodFillProcessor processor;
  Rect bounds;
  // The start (320, 240) is open, since 320 % 50 is 20, and lies away from the gap rows.
  processor.floodfill(nullptr, 0, destination.data(), size_t(width) * 4, source.data(), width, height, 320, 240, fill,
                      seed, &bounds, false, false);
  EXPECT_EQ(bounds, makeRect(0, 0, width, height));
  // Mismatches are counted and checked once, because a separate expectation for each of the 307200
  // pixels could swamp the log.
  size_t wrong = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const size_t i = size_t(y) * width + x;
      const bool open = !isWall(x, y);
      // Both buffers are checked: an open pixel must have the fill colour in the destination and
      // the stop value in the source, while a wall stays 0 in the one and keeps its colour in the
      // other.
      wrong += destination[i] != (open ? fill : 0u) || source[i] != (open ? ZVFloodFillProcessor::StopValue : wall);
    }
  EXPECT_EQ(wrong, 0u);
}

TEST(ZVFloodFillProcessor, SeedOfTheStopValueFillsNothing) {
  // Filled pixels carry the stop value: a seed of that colour must not take them again.
  std::vector<uint32_t> source(5 * 4, ZVFloodFillProcessor::StopValue), destination(5 * 4, 0);
  ZVFloodFillProcessor processor;
  Rect bounds;
  processor.floodfill(nullptr, 0, destination.data(), 5 * 4, source.data(), 5, 4, 2, 2, 0,
                      ZVFloodFillProcessor::StopValue, &bounds, false, false);
  // The null bounds carry the result here. The fill value is 0, the same as an untouched
  // destination pixel, so the count below could not tell the two apart.
  EXPECT_EQ(bounds, RectNull);
  EXPECT_EQ(std::count(destination.begin(), destination.end(), 0u), 20);
}
