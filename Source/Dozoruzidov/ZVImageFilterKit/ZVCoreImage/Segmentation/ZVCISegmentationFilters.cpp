/*
 * Turns the class map of a segmenter into pictures. Two of the filters render their input, have it
 * segmented and read the part of the map that matches the picture's aspect: one paints the chosen
 * classes, the other uses the person class as a mask to cut people out and lay them over an
 * optional background. If segmentation fails they answer the input itself, and without an input
 * they answer null. The third filter passes its input through and merely logs what became of its
 * model path.
 */
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/Segmentation/ZVCISegmentationFilters.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Class.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/Imaging/FilterContext.h"

namespace vg {

VG_DEFINE_CLASS(ZVCIKeepOnlyHumansFilter)
VG_DEFINE_CLASS(ZVCIDeepSegmentationFilter)
VG_DEFINE_CLASS(ZVCICoreMLModel)

namespace {

const QString kTypeKey = QStringLiteral("inputType");
const QString kTypesMaskKey = QStringLiteral("inputTypesMask");
const QString kUseColorsKey = QStringLiteral("inputUseColors");

std::optional<ZVSegmentationMap> segmentationOf(const Ref<FilterImage>& image) {
  // An infinite image has no finite extent to render, so it is turned away before the context is
  // asked.
  if (!image || image->isEmpty() || image->isInfinite()) return std::nullopt;
  auto pixels = FilterContext().render(image);
  auto segmenter = ZVCurrentSegmenter();
  if (!pixels || !segmenter) return std::nullopt;
  auto map = segmenter->segment(*pixels);
  // The later loops index the map by width and height, so a class list of another length is
  // rejected here instead of being read out of bounds.
  if (!map || map->width <= 0 || map->height <= 0 ||
      map->classes.size() != size_t(map->width) * size_t(map->height))
    return std::nullopt;
  return map;
}

double aspectOf(const Ref<FilterImage>& image) {
  const Rect e = image->extent();
  // A picture of no height counts as square, which avoids dividing by zero.
  return e.size.height > 0 ? e.size.width / e.size.height : 1.0;
}

}  // namespace

// The position in the list is the class number: 0 is the background, 15 a person and 20 the last.
// Keep the order in step with pixelsColors().
const QStringList& ZVCIDeepSegmentationFilter::labels() {
  static const QStringList names{"background", "aeroplane", "bicycle", "bird", "boat", "bottle", "bus",
                                 "car", "cat", "chair", "cow", "diningTable", "dog", "horse",
                                 "motorbike", "person", "pottedPlant", "sheep", "sofa", "train", "tvOrMonitor"};
  return names;
}

// One colour per class in the order of labels(), packed as red, green, blue, alpha from the
// highest byte down, which is how imageOfMap() takes them apart.
const std::vector<uint32_t>& ZVCIDeepSegmentationFilter::pixelsColors() {
  static const std::vector<uint32_t> colours{
      0x000000FF, 0x800000FF, 0x008002FF, 0x808000FF, 0x050080FF, 0x800080FF, 0x008080FF,
      0x808080FF, 0x400000FF, 0xC00000FF, 0x3F8001FF, 0xC08002FF, 0x400280FF, 0xC00180FF,
      0x408080FF, 0xC0807FFF, 0x003F00FF, 0x804001FF, 0x00C000FF, 0x7FC002FF, 0x014080FF};
  return colours;
}

DictionaryPtr ZVCIDeepSegmentationFilter::attributes() const {
  auto number = [](const char* display, Value def, std::initializer_list<std::pair<QString, Value>> more) {
    auto d = makeDictionary({{kCIAttributeClass, "NSNumber"}, {kCIAttributeDisplayName, display}, {kCIAttributeDefault, def}});
    for (const auto& [k, v] : more) d->set(k, v);
    return Value(d);
  };
  // The defaults match what outputImage() assumes for unset keys: type -1, mask 0 and colours on.
  return makeDictionary(
      {{kCIInputImageKey, Value(makeDictionary({{kCIAttributeClass, "CIImage"},
                                                {kCIAttributeDisplayName, "Image"},
                                                {kCIUIParameterSet, kCIUISetBasic}}))},
       {kTypeKey, number("Type", Value(int64_t(-1)),
                         {{kCIAttributeSliderMin, -1.0}, {kCIAttributeSliderMax, 20.0}, {kCIAttributeType, "CIAttributeTypeInteger"}})},
       {kTypesMaskKey, number("Types Mask", Value(int64_t(0)), {{kCIAttributeType, "CIAttributeTypeInteger"}})},
       {kUseColorsKey, number("Use Colors", Value(true), {{kCIAttributeType, kCIAttributeTypeBoolean}})}});
}

QStringList ZVCIDeepSegmentationFilter::inputKeys() const { return {kCIInputImageKey, kTypeKey, kTypesMaskKey, kUseColorsKey}; }

void ZVCIDeepSegmentationFilter::setValueForUndefinedKey(const Value& value, const QString& key) {
  // A change to any listed input, the image included, drops the cached picture before the value is
  // stored. Other keys do not affect the result and leave it alone. An input missing from
  // inputKeys() would keep serving a stale picture.
  if (inputKeys().contains(key)) m_cachedResult = nullptr;
  ZVCIFilter::setValueForUndefinedKey(value, key);
}

namespace {
// The part of the map that holds a picture of the aspect fitted and centred, in whole
// pixels: left and top in the map, width and height.
PixelRect fittedPartOfMap(const ZVSegmentationMap& map, double aspect) {
  // A rectangle of the picture's aspect and height 1 is fitted into the map. For aspect 2 in a
  // 512x512 map the part is 512x256, starting 128 rows down. An aspect that is zero, negative,
  // infinite or NaN is taken as 1.
  const Rect fitted = ZVFitRectInRect(makeRect(0, 0, aspect > 0 && std::isfinite(aspect) ? aspect : 1.0, 1.0),
                                      makeRect(0, 0, map.width, map.height), false);
  // Very long or narrow pictures could round to 0 pixels, and rounding must not reach past the
  // map, hence the clamp on both sides.
  const int w = std::clamp(int(std::lround(fitted.size.width)), 1, map.width);
  const int h = std::clamp(int(std::lround(fitted.size.height)), 1, map.height);
  return {(map.width - w) / 2, (map.height - h) / 2, w, h};
}

// The people of the fitted part as an opaque grey mask: 1 for a person, 0 elsewhere.
Ref<FilterImage> personMaskOfMap(const ZVSegmentationMap& map, double aspect) {
  const PixelRect part = fittedPartOfMap(map, aspect);
  // The mask starts at the origin in map pixels; the caller scales and moves it onto the picture.
  auto buffer = PixelBuffer::create({0, 0, part.width, part.height}, PixelFormat::Rf);
  if (!buffer) return nullptr;
  for (int row = 0; row < part.height; ++row) {
    float* d = buffer->row(part.height - 1 - row);  // rows of the map are top first
    for (int x = 0; x < part.width; ++x) d[x] = map.at(x + part.x, part.y + row) == ZVSegmentationPersonClass ? 1.0f : 0.0f;
  }
  return FilterImage::imageWithBuffer(std::move(buffer));
}
}  // namespace

Ref<FilterImage> ZVCIDeepSegmentationFilter::imageOfMap(const ZVSegmentationMap& map, uint64_t classMask, bool useColors,
                                                        double aspect) {
  const PixelRect part = fittedPartOfMap(map, aspect);
  const int w = part.width, h = part.height, x0 = part.x, y0 = part.y;
  auto buffer = PixelBuffer::create({0, 0, w, h});
  if (!buffer) return nullptr;
  const auto& colours = pixelsColors();
  for (int row = 0; row < h; ++row) {
    float* d = buffer->row(h - 1 - row);  // rows of the map are top first
    for (int x = 0; x < w; ++x, d += 4) {
      const int32_t c = map.at(x + x0, y0 + row);
      // Shifting a 64-bit value by 64 or more, or by a negative amount, is undefined, so such
      // classes are skipped before the mask bit is read. Skipped pixels stay as the buffer was
      // created.
      if (c < 0 || c >= 64 || !((classMask >> c) & 1)) continue;
      // Classes 21 to 63 can be selected through the mask but have no colour in the table, so they
      // are painted opaque white.
      const uint32_t rgba = useColors && size_t(c) < colours.size() ? colours[size_t(c)] : 0xFFFFFFFFu;
      const float a = float(rgba & 0xFF) / 255.0f;
      // Colours are stored premultiplied. 0x800000FF gives red 128 / 255, about 0.502, at alpha 1.
      d[0] = float(rgba >> 24) / 255.0f * a, d[1] = float((rgba >> 16) & 0xFF) / 255.0f * a;
      d[2] = float((rgba >> 8) & 0xFF) / 255.0f * a, d[3] = a;
    }
  }
  return FilterImage::imageWithBuffer(std::move(buffer));
}

Ref<FilterImage> ZVCIDeepSegmentationFilter::outputImage() {
  if (m_cachedResult) return m_cachedResult;
  Ref<FilterImage> input = inputImage();
  if (!input) return nullptr;
  auto map = segmentationOf(input);
  // Counts attempts, failed ones included; an answer from the cache does not reach this line.
  ++m_segmentations;
  // The fallback is not cached, so the next call tries to segment again.
  if (!map) return input;
  const int64_t mask = int64_t(numberForKey(kTypesMaskKey, 0));
  const int64_t type = int64_t(numberForKey(kTypeKey, -1));
  // Every bit except bit 0, so by default all classes but the background are painted.
  uint64_t classes = ~uint64_t(1);
  // A non-zero mask wins over the type. Otherwise a type of 15 selects bit 15, the person class,
  // -1 keeps the default, and any other value outside 0..63 selects nothing.
  if (mask != 0) classes = uint64_t(mask);
  else if (type >= 0 && type < 64) classes = uint64_t(1) << type;
  else if (type != -1) classes = 0;
  const Value colours = valueForKey(kUseColorsKey);
  // An unset colour switch counts as on. The picture has the size of the fitted map part, not that
  // of the input.
  m_cachedResult = imageOfMap(*map, classes, colours.isNil() || colours.toBool(), aspectOf(input));
  return m_cachedResult;
}

// Nothing is cached here, so each call with an input segments it anew.
Ref<FilterImage> ZVCIKeepOnlyHumansFilter::outputImage() {
  Ref<FilterImage> input = inputImage();
  if (!input) return nullptr;
  auto map = segmentationOf(input);
  if (!map) return input;
  // The mask's first channel is all the masking reads, so it is kept grey.
  Ref<FilterImage> mask = personMaskOfMap(*map, aspectOf(input));
  if (!mask) return input;
  // Scaling comes first because the mask lies at the origin; the other order would scale the
  // offset too. A 256x128 mask for a 1024x512 input at (10, 20) is enlarged 4 times and then moved
  // by (10, 20).
  const Rect e = input->extent(), m = mask->extent();
  mask = mask->imageByApplyingTransform(AffineTransformConcat(
      AffineTransformMakeScale(e.size.width / m.size.width, e.size.height / m.size.height),
      AffineTransformMakeTranslation(e.origin.x, e.origin.y)));
  // The people (the input where the mask is) over the background.
  static const Ref<Kernel> masking = [] {
    // The definition is built on the first call that gets this far and the kernel is shared by
    // later ones, so the function must not hold anything belonging to one filter.
    KernelDefinition d;
    d.name = QStringLiteral("MaskedOverKernel");
    d.schema = {KernelArgumentType::Image, KernelArgumentType::Image};
    d.readsGreyImages = true;
    d.general = [](const KernelArguments& args, PixelBuffer& out, const PixelRect& band) {
      for (int y = band.y; y < band.maxY(); ++y)
        for (int x = band.x; x < band.maxX(); ++x) {
          float p[4], k[4];
          // An absent image reads as transparent black, so a missing mask yields no people instead
          // of a null access.
          args[0].image ? args[0].image->pixelAt(x, y, p) : void(std::fill_n(p, 4, 0.0f));
          args[1].image ? args[1].image->pixelAt(x, y, k) : void(std::fill_n(k, 4, 0.0f));
          // The output buffer need not begin at x = 0, so the column is counted from its
          // rectangle's left edge.
          float* d = out.row(y) + size_t(x - out.rect().x) * 4;
          // Alpha is scaled along with the colour, which keeps the pixel premultiplied for the
          // compositing that follows.
          for (int c = 0; c < 4; ++c) d[c] = p[c] * std::clamp(k[0], 0.0f, 1.0f);
        }
    };
    return Kernel::kernelWithDefinition(d);
  }();
  Ref<FilterImage> people = masking->applyWithExtent(e, {Value(input), Value(mask)});
  Ref<FilterImage> background = imageForKey(QStringLiteral("inputBackground"));
  if (!people) return input;
  if (!background) return people;
  // Source-over of straight masked colour is the red-mask blend for a mask of 0 or 1
  // and its smooth edge: people + background * (1 - mask alpha).
  return people->imageByCompositingOverImage(background)->imageByCroppingToRect(e);
}

Ref<FilterImage> ZVCICoreMLModel::outputImage() {
  Ref<FilterImage> input = inputImage();
  if (!input) return nullptr;
  const QString path = QDir::cleanPath(valueForKey(QStringLiteral("inputModelPath")).string());
  // The path is remembered so that a model is reported once per change of path and not on each
  // request for the output.
  if (path != m_modelPath) {
    m_modelPath = path;
    if (!path.isEmpty()) {
      // Models come only from the application's resources; no model runtime exists
      // here, so a found model is reported and the input passes through.
      const QString resources = QDir(Bundle::resourcePath()).canonicalPath();
      // The canonical path has links and ".." resolved and is empty when the file does not exist,
      // so the prefix test below compares real locations. The added slash stops a neighbouring
      // folder whose name merely begins the same from matching.
      const QString found = QFileInfo(QDir(resources).filePath(path)).canonicalFilePath();
      if (QDir::isAbsolutePath(path) || found.isEmpty() || !found.startsWith(resources + u'/'))
        ZVLOG(ZVLogLevelError, "No model %@ among the resources", path);
      else
        ZVLOG(ZVLogLevelInfo, "Model %@ cannot run here; the picture passes through", path);
    }
  }
  return input;
}

}  // namespace vg
