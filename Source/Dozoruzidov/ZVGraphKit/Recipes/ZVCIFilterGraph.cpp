/*
 * Applies a stored recipe to a picture by way of one ZGKGraphNode. Both loaders end in a graph
 * object whose node may be missing, and the filtering methods then work without it. filterCIImage
 * corrects the picture, sets the caller's parameters on the node and hands over to processImage,
 * which pulls the node's output and runs the post filters on it. The node is changed during a call
 * (its input image and parameters), so two calls on the same object must not overlap.
 */
#include "Dozoruzidov/ZVGraphKit/Recipes/ZVCIFilterGraph.h"

#include <QFile>
#include <QFileInfo>

#include "Dozoruzidov/ZVFoundation/ZVMetaData.h"
#include "Dozoruzidov/ZVGraphKit/Graph/ZGKGraphArchive.h"
#include "Dozoruzidov/ZVGraphKit/Recipes/ZVCIFilterChain.h"
#include "Dozoruzidov/ZVGraphKit/Catalogue/ZGKCIFilterNode.h"
#include "Dozoruzidov/ZVGraphKit/Recipes/ZVPictureOptions.h"
#include "Dozoruzidov/ZVGraphKit/Processors/ZVImageCorrectionProcessor.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/FilterImage+ZVImage.h"
#include "Platform/Imaging/Filter.h"

namespace vg {

VG_DEFINE_CLASS(ZVCIFilterGraph)

namespace {

// Recipes are small; a larger file is not one.
constexpr qint64 MaximumRecipeBytes = 16 * 1024 * 1024;

// A fresh correction processor set from the correction options present, then the
// caller's own correction settings under "FilterOption" when given.
Ref<FilterImage> ZVCorrectWithPictureOptions(const Ref<FilterImage>& image, const Dictionary* options) {
  if (!options) return image;
  auto processor = make<ZVImageCorrectionProcessor>();
  auto number = [&](const QString& key, void (ZVImageCorrectionProcessor::*set)(double)) {
    // An absent or none-valued option leaves the processor at its own default, so a caller need
    // pass only the settings to be changed.
    if (const Value* v = options->find(key); v && !v->isNone()) (processor.get()->*set)(v->toDouble());
  };
  if (const Value* v = options->find(ZVCIFilterEnhanceOption); v && !v->isNone()) processor->setEnhance(v->toBool());
  number(ZVCIFilterBrightnessOption, &ZVImageCorrectionProcessor::setBrightness);
  number(ZVCIFilterSaturationOption, &ZVImageCorrectionProcessor::setSaturation);
  number(ZVCIFilterContrastOption, &ZVImageCorrectionProcessor::setContrast);
  number(ZVCIFilterSharpnessOption, &ZVImageCorrectionProcessor::setSharpness);
  number(ZVCIFilterExposureOption, &ZVImageCorrectionProcessor::setExposure);
  number(ZVCIFilterBlurOption, &ZVImageCorrectionProcessor::setBlur);
  Ref<FilterImage> corrected = processor->processImage(image);
  if (!corrected) corrected = image;
  // These settings run on the result of the first correction, so the two add up. If either pass
  // gives no image, the image from before that pass is kept.
  if (const Value* v = options->find(ZVCIFilterSettingsOption)) {
    if (auto* settings = v->as<ZVImageCorrectionProcessor>())
      if (Ref<FilterImage> again = settings->processImage(corrected)) corrected = again;
  }
  return corrected;
}

// The look's colours with the picture's own alpha: a cut-out stays cut out, whatever
// a look makes of its clear background.
Ref<FilterImage> withAlphaOf(const Ref<FilterImage>& picture, const Ref<FilterImage>& look) {
  // The picture goes in as the input image, the look as the background. If the filter is not
  // registered or gives nothing, the look is returned with the alpha it has.
  Ref<Filter> copyAlpha = ZGKRegisteredFilterNamed(QStringLiteral("ZVCICopyAlpha"));
  if (!copyAlpha || !picture || !look) return look;
  copyAlpha->setInputImage(picture);
  copyAlpha->setValueForKey(Value(look), kCIInputBackgroundImageKey);
  Ref<FilterImage> kept = copyAlpha->outputImage();
  return kept ? kept : look;
}

}  // namespace

ZVCIFilterGraph::ZVCIFilterGraph() : m_name(QStringLiteral("None")) {}
ZVCIFilterGraph::~ZVCIFilterGraph() = default;

Ref<ZVCIFilterGraph> ZVCIFilterGraph::filterGraphWithContentsOfFile(const QString& path) {
  Ref<ZVCIFilterGraph> graph;
  // The suffix comparison is case-sensitive, so "Warm.iFilter" is read as a chain recipe while
  // "Warm.ifilter" takes the archive branch below.
  if (QFileInfo(path).suffix() == QStringLiteral("iFilter")) {
    graph = make<ZVCIFilterGraph>();
    auto chain = ZVCIFilterChain::filterChainWithContentsOfFile(path);
    if (DictionaryPtr description = chain->chainDescription()) {
      // A preference written in the recipe wins, and the class-wide one is added only when the
      // recipe has none. It is set on a copy so that the chain's own description stays as it was
      // read.
      if (!description->contains(QStringLiteral("prefersZVFilters")) && ZVCIFilterChain::classPrefersZVFilters()) {
        description = std::make_shared<Dictionary>(*description);
        description->set(QStringLiteral("prefersZVFilters"), true);
      }
      graph->m_graphNode = ZGKGraphNode::graphNodeWithFilterChainDescription(*description);
    }
  } else {
    QFile file(path);
    QByteArray data;
    // A file that cannot be opened or is over the limit goes on as empty data. One of exactly
    // 16,777,216 bytes is still read.
    if (file.open(QIODevice::ReadOnly) && file.size() <= MaximumRecipeBytes) data = file.readAll();
    graph = filterGraphWithData(data);
  }
  // The name has to be set last, because filterGraphWithData clears it.
  graph->m_name = ZVRecipeNameForPath(path);
  return graph;
}

Ref<ZVCIFilterGraph> ZVCIFilterGraph::filterGraphWithData(const QByteArray& data) {
  auto graph = make<ZVCIFilterGraph>();
  graph->m_name.clear();
  // Without usable data the graph keeps no node, and processImage then passes the picture on to
  // the post filters unchanged.
  if (const QByteArray plain = ZVMetaData(data); !plain.isEmpty()) graph->m_graphNode = ZGKGraphNodeFromArchiveData(plain);
  return graph;
}

// The exact name is tried first, then the "ZV" variant, but only for names that begin with "CI":
// "CIGlow" falls back to "ZVCIGlow", while an unknown "Glow" gives null.
Ref<Filter> ZVCIFilterGraph::filterWithName(const QString& name) {
  if (auto f = ZGKRegisteredFilterNamed(name)) return f;
  return name.startsWith(QStringLiteral("CI")) ? ZGKRegisteredFilterNamed(QStringLiteral("ZV") + name) : nullptr;
}

Ref<FilterImage> ZVCIFilterGraph::filterCIImage(const Ref<FilterImage>& image, const Dictionary* options,
                                                Ref<Error>* error) {
  if (error) *error = nullptr;
  if (!image) return nullptr;
  // The graph is shared by every picture: parameters set for this one go back to the
  // recipe's values afterwards, so that they never carry over to the next picture.
  std::vector<std::pair<QString, Value>> recipeValues;
  if (options && m_graphNode)
    for (const auto& [key, value] : *options)
      if (hasParameter(key)) {
        // The value kept is the input's default, not the one it holds now, so a value set directly
        // on the node beforehand does not outlive this call. hasParameter has just confirmed that
        // the input exists.
        recipeValues.emplace_back(key, m_graphNode->inputWithName(key)->defaultValue());
        m_graphNode->setValueForKey(value, key);
      }
  const ZVFilterLookup lookup = [](const QString& name) { return filterWithName(name); };
  Ref<FilterImage> corrected = ZVCorrectWithPictureOptions(image, options);
  Ref<FilterImage> result = processImage(corrected, ZVPictureOptionPostFilters(options, lookup), error);
  // Images are computed when rendered, from the values captured now; restoring the
  // recipe's values leaves the result as it is.
  for (const auto& [key, value] : recipeValues) m_graphNode->setValueForKey(value, key);
  // The crop uses the extent of the picture as passed in, not of the corrected one, so a blur that
  // spreads past the edges or a look without bounds still gives a result within the original
  // frame.
  return result ? result->imageByCroppingToRect(image->extent()) : nullptr;
}

Ref<ZVImage> ZVCIFilterGraph::filterImage(const ZVImage* image, const Dictionary* options, Ref<Error>* error) {
  if (error) *error = nullptr;
  if (!image) return nullptr;
  Ref<FilterImage> result = filterCIImage(filterImageWithZVImage(image), options, error);
  return result ? ZVImageOfFilterImage(result) : nullptr;
}

Ref<FilterImage> ZVCIFilterGraph::processImage(const Ref<FilterImage>& image, const std::vector<Ref<Filter>>& postFilters,
                                               Ref<Error>* error) {
  if (error) *error = nullptr;
  Ref<FilterImage> current = image;
  Ref<FilterImage> result = image;
  // Without a node, result is already the image itself, so a graph without a recipe and without
  // post filters returns its input.
  if (m_graphNode) {
    // The input must be set before the output is asked for, since the output is worked out from
    // it.
    m_graphNode->setValueForInputNamed(Value(image), kCIInputImageKey);
    Ref<FilterImage> output = m_graphNode->valueForOutputNamed(kCIOutputImageKey).asRef<FilterImage>();
    // The graph no longer holds the picture once it has answered.
    m_graphNode->setValueForInputNamed(Value(), kCIInputImageKey);
    if (output) current = output = withAlphaOf(image, output);
    result = output;
  }
  // Each filter takes the output of the one before it, the first taking the graph's output. One
  // that gives nothing ends the run with null, and the later ones are not tried.
  for (const auto& filter : postFilters) {
    filter->setInputImage(current);
    Ref<FilterImage> next = filter->outputImage();
    if (!next) return nullptr;
    current = result = next;
  }
  return result;
}

QStringList ZVCIFilterGraph::parameters() const {
  QStringList names;
  if (m_graphNode)
    for (const auto& input : m_graphNode->inputs())
      if (input->name() != kCIInputImageKey) names << input->name();
  return names;
}

bool ZVCIFilterGraph::hasParameter(const QString& name) const {
  // The name found is compared again, so a lookup that matched in some looser way does not count
  // as a parameter. "inputImage" is refused so that an option of that name cannot replace the
  // picture.
  return name != kCIInputImageKey && m_graphNode && m_graphNode->inputWithName(name) &&
         m_graphNode->inputWithName(name)->name() == name;
}

void ZVCIFilterGraph::purge() {
  if (m_graphNode) m_graphNode->purge();
}

QString ZVCIFilterGraph::description() const {
  return QStringLiteral("name: %1").arg(m_name) +
         QStringLiteral("graph node: %1").arg(m_graphNode ? m_graphNode->description() : QStringLiteral("(null)"));
}

}  // namespace vg
