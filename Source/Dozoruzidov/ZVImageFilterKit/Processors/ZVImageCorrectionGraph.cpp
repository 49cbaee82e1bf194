/*
 * Holds a straight chain of filters, built once by the constructor, and a table that maps each
 * published setting name to a node index and a key on that node. Values are set and read by name
 * through the table, so a setting keeps its value in the filter itself between runs. A run feeds
 * the image through the nodes in order, each output becoming the next input, with a crop placed
 * among them. The run method is const but sets and clears the inputs of the shared nodes, so two
 * runs of one graph must not overlap.
 */
#include "Dozoruzidov/ZVImageFilterKit/Processors/ZVImageCorrectionGraph.h"

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Platform/Imaging/FilterValues.h"

namespace vg {

ZVImageCorrectionGraph::ZVImageCorrectionGraph() {
  addFilterNamed(QStringLiteral("ZVCIAutoEnhance"), {{QStringLiteral("inputEnabled"), QStringLiteral("enhance")}});
  addFilterNamed(QStringLiteral("ZVCILevels"), {{QStringLiteral("inputMinimumLevel"), QStringLiteral("blackLevel")},
                                                {QStringLiteral("inputGammaFactor"), QStringLiteral("grayLevel")},
                                                {QStringLiteral("inputMaximumLevel"), QStringLiteral("whiteLevel")}});
  addFilterNamed(QStringLiteral("CIExposureAdjust"), {{kCIInputEVKey, QStringLiteral("exposure")}});
  addFilterNamed(QStringLiteral("CIColorControls"), {{kCIInputContrastKey, QStringLiteral("contrast")},
                                                     {kCIInputSaturationKey, QStringLiteral("saturation")},
                                                     {kCIInputBrightnessKey, QStringLiteral("brightness")}});
  addFilterNamed(QStringLiteral("CIHighlightShadowAdjust"),
                 {{QStringLiteral("inputHighlightAmount"), QStringLiteral("highlights")},
                  {QStringLiteral("inputShadowAmount"), QStringLiteral("shadows")}});
  addFilterNamed(QStringLiteral("CINoiseReduction"), {{QStringLiteral("inputNoiseLevel"), QStringLiteral("denoise")},
                                                      {kCIInputSharpnessKey, QStringLiteral("sharpness")}});
  addFilterNamed(QStringLiteral("CIAffineClamp"), {});
  // The name is checked because an unregistered clamp adds no node, and back() would then be some
  // other filter. The matrix is the identity: the clamp extends the edge pixels outwards without
  // moving the picture, which keeps the blur from mixing in transparency at the borders.
  if (!m_nodes.empty() && m_nodes.back()->name() == QStringLiteral("CIAffineClamp"))
    m_nodes.back()->setValueForKey(Value(FilterVector::vectorWithValues({1, 0, 0, 1, 0, 0})), kCIInputTransformKey);
  addFilterNamed(QStringLiteral("CIGaussianBlur"), {{kCIInputRadiusKey, QStringLiteral("blur")}});
  // Counted rather than fixed, since filters may have been left out: 8 when all of the above were
  // added, 7 when one is missing.
  m_cropAfter = m_nodes.size();
  addFilterNamed(QStringLiteral("CITemperatureAndTint"),
                 {{QStringLiteral("inputNeutral"), QStringLiteral("neutralTemperature")},
                  {QStringLiteral("inputTargetNeutral"), QStringLiteral("targetNeutralTemperature")}});
}

void ZVImageCorrectionGraph::addFilterNamed(const QString& name,
                                            const std::vector<std::pair<QString, QString>>& exported) {
  Ref<Filter> filter = Filter::filterWithName(name);
  if (!filter) {
    ZVLOG(ZVLogLevelError, "No filter named %@ for the correction graph", name);
    return;
  }
  // The size is read before the push, so it is the index the new filter is about to get. A filter
  // that was not found has returned already and publishes nothing.
  for (const auto& [key, published] : exported) m_published.push_back({published, m_nodes.size(), key});
  m_nodes.push_back(filter);
}

bool ZVImageCorrectionGraph::hasPublishedInput(const QString& name) const {
  return std::any_of(m_published.begin(), m_published.end(), [&](const Published& p) { return p.name == name; });
}

QStringList ZVImageCorrectionGraph::publishedInputNames() const {
  // The image key has no entry in m_published; the image goes in through outputImageForImage.
  QStringList names{kCIInputImageKey};
  for (const Published& p : m_published) names << p.name;
  return names;
}

void ZVImageCorrectionGraph::setValueForPublishedInput(const Value& value, const QString& name) {
  // An unknown name matches nothing and is ignored, so settings of a filter that was left out can
  // still be sent.
  for (const Published& p : m_published)
    if (p.name == name) m_nodes[p.node]->setValueForKey(value, p.key);
}

Value ZVImageCorrectionGraph::valueForPublishedInput(const QString& name) const {
  for (const Published& p : m_published)
    if (p.name == name) return m_nodes[p.node]->valueForKey(p.key);
  return {};
}

QStringList ZVImageCorrectionGraph::filterNames() const {
  QStringList names;
  for (const auto& node : m_nodes) names << node->name();
  return names;
}

Ref<FilterImage> ZVImageCorrectionGraph::outputImageForImage(const Ref<FilterImage>& input) const {
  Ref<FilterImage> image = input;
  // A node that yields no image ends the run, and the result is then none.
  for (size_t i = 0; i < m_nodes.size() && image; ++i) {
    if (i == m_cropAfter) image = image->imageByCroppingToRect(input->extent());
    m_nodes[i]->setInputImage(image);
    image = m_nodes[i]->outputImage();
    m_nodes[i]->setInputImage(nullptr);  // no node keeps the picture after the run
  }
  // The loop stops at the last index, so a crop that comes after the last node is done here: with
  // 8 nodes and m_cropAfter at 8, i ends at 7. This happens when the temperature filter was not
  // added. A null input leaves image null, so input is not dereferenced.
  if (image && m_cropAfter >= m_nodes.size()) image = image->imageByCroppingToRect(input->extent());
  return image;
}

}  // namespace vg
