/*
 * Corrects a picture with fifteen settings by running it through a chain of filter nodes, which
 * the first filtered run builds and later runs reuse until purge(). The settings sit behind one
 * mutex and the graph behind another; processImage() copies the settings and then works on the
 * graph alone. Every setter goes through store(), whose notifications also announce the corrected
 * image and the filtered state, as both follow from the settings. The key names tie the parts
 * together: the same strings serve as property names, default keys, archive keys and, for all but
 * temperature and tint, names of the graph's inputs.
 */
#include "Dozoruzidov/ZVGraphKit/Processors/ZVImageCorrectionProcessor.h"

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphKit/Catalogue/ZGKCIFilterNode.h"
#include "Dozoruzidov/ZVGraphKit/Catalogue/ZGKImageNodes.h"
#include "Dozoruzidov/ZVGraphKit/Graph/ZGKGraphIONode.h"
#include "Dozoruzidov/ZVGraphKit/Graph/ZGKGraphNode.h"
#include "Platform/Foundation/Class.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Imaging/Filter.h"
#include "Platform/Imaging/FilterValues.h"

namespace vg {

namespace {
// Archive order of the double settings.
const char* const kArchivedDoubles[] = {"blackLevel", "grayLevel",  "whiteLevel", "exposure",  "contrast",
                                        "saturation", "brightness", "highlights", "shadows",   "sharpness",
                                        "denoise",    "temperature", "tint",      "blur"};
// Keys of the two values that follow from the settings; a change of any setting is announced under
// these as well.
const QString kCorrectedImage = QStringLiteral("correctedImage");
const QString kIsFiltered = QStringLiteral("isFiltered");
}  // namespace

// Makes the settings reachable by key. The names must match the keys of defaultValues() and
// kArchivedDoubles, because reset(), isFiltered() and the coding methods read or write the
// settings through them. isFiltered has no setter, being computed.
template <class B>
void ZVImageCorrectionProcessor::describe(B& b) {
  using P = ZVImageCorrectionProcessor;
  b.property("enhance", &P::enhance, &P::setEnhance)
      .property("exposure", &P::exposure, &P::setExposure)
      .property("contrast", &P::contrast, &P::setContrast)
      .property("saturation", &P::saturation, &P::setSaturation)
      .property("brightness", &P::brightness, &P::setBrightness)
      .property("highlights", &P::highlights, &P::setHighlights)
      .property("shadows", &P::shadows, &P::setShadows)
      .property("sharpness", &P::sharpness, &P::setSharpness)
      .property("denoise", &P::denoise, &P::setDenoise)
      .property("blur", &P::blur, &P::setBlur)
      .property("temperature", &P::temperature, &P::setTemperature)
      .property("tint", &P::tint, &P::setTint)
      .property("blackLevel", &P::blackLevel, &P::setBlackLevel)
      .property("grayLevel", &P::grayLevel, &P::setGrayLevel)
      .property("whiteLevel", &P::whiteLevel, &P::setWhiteLevel)
      .property("isFiltered", &P::isFiltered)
      .property("uncorrectedImage", &P::uncorrectedImage, &P::setUncorrectedImage);
}

VG_DEFINE_CLASS(ZVImageCorrectionProcessor)

ZVImageCorrectionProcessor::ZVImageCorrectionProcessor() = default;
ZVImageCorrectionProcessor::~ZVImageCorrectionProcessor() = default;

// Built once from a default-constructed settings struct, so the initialisers in the header are the
// one source of the default numbers. A new setting must be added to the list here too, or
// isFiltered() and reset() pass it over.
const Dictionary& ZVImageCorrectionProcessor::defaultValues() {
  static const Dictionary defaults = [] {
    Dictionary d;
    const ZVImageCorrectionSettings s;
    d.set(QStringLiteral("enhance"), Value(s.enhance));
    const std::pair<const char*, double> doubles[] = {
        {"exposure", s.exposure},     {"contrast", s.contrast},       {"saturation", s.saturation},
        {"brightness", s.brightness}, {"highlights", s.highlights},   {"shadows", s.shadows},
        {"sharpness", s.sharpness},   {"denoise", s.denoise},         {"blur", s.blur},
        {"temperature", s.temperature}, {"tint", s.tint},             {"blackLevel", s.blackLevel},
        {"grayLevel", s.grayLevel},   {"whiteLevel", s.whiteLevel}};
    // The defaults are stored as floats while the settings are doubles. The present ones, 0, 0.5
    // and 1, are exact in both; 0.1 would not be, and could then look changed when isFiltered()
    // compares them.
    for (const auto& [key, value] : doubles) d.set(QString::fromLatin1(key), Value(float(value)));
    return d;
  }();
  return defaults;
}

const QSet<QString>& ZVImageCorrectionProcessor::parametersKeys() {
  static const QSet<QString> keys = [] {
    QSet<QString> k;
    for (const QString& key : defaultValues().keys()) k.insert(key);
    return k;
  }();
  return keys;
}

// Decides which keys make willChangeValueForKey() and didChangeValueForKey() announce the derived
// values and call the delegate.
const QSet<QString>& ZVImageCorrectionProcessor::propertiesKeys() {
  static const QSet<QString> keys = parametersKeys() + QSet<QString>{kIsFiltered, kCorrectedImage};
  return keys;
}

// One copy under one lock gives values that belong together, whereas a change may fall between two
// separate getter calls.
ZVImageCorrectionSettings ZVImageCorrectionProcessor::settings() const {
  std::lock_guard lock(m_settingsMutex);
  return m_settings;
}

// The common path of the setters. Both notifications are sent outside the lock, because an
// observer or the delegate may read a setting at once, and the getter takes the same non-recursive
// mutex: under the lock that would deadlock.
template <class T>
void ZVImageCorrectionProcessor::store(T ZVImageCorrectionSettings::*field, T value, const char* key) {
  const QString k = QString::fromLatin1(key);
  willChangeValueForKey(k);
  {
    std::lock_guard lock(m_settingsMutex);
    m_settings.*field = value;
  }
  didChangeValueForKey(k);
}

// Each name in the list serves as struct field, getter and, turned into a string, property key.
// Renaming a setting therefore also changes its key, which must stay in step with the strings in
// this file.
#define VG_CORRECTION_SETTING(type, name, Setter)                                               \
  type ZVImageCorrectionProcessor::name() const { return settings().name; }                   \
  void ZVImageCorrectionProcessor::Setter(type value) { store(&ZVImageCorrectionSettings::name, value, #name); }
VG_CORRECTION_SETTINGS(VG_CORRECTION_SETTING)
#undef VG_CORRECTION_SETTING

Ref<FilterImage> ZVImageCorrectionProcessor::uncorrectedImage() const {
  std::lock_guard lock(m_settingsMutex);
  return m_uncorrectedImage;
}

void ZVImageCorrectionProcessor::setUncorrectedImage(const Ref<FilterImage>& image) {
  std::lock_guard lock(m_settingsMutex);
  m_uncorrectedImage = image;
}

// Brackets the whole loop with one outer change of the two derived values. The base class is
// called directly, so the delegate hears nothing of this outer pair; it still gets the notices of
// each setting written inside the loop.
void ZVImageCorrectionProcessor::reset() {
  Object::willChangeValueForKey(kCorrectedImage);
  Object::willChangeValueForKey(kIsFiltered);
  for (const auto& [key, value] : defaultValues()) setValueForKey(value, key);
  Object::didChangeValueForKey(kIsFiltered);
  Object::didChangeValueForKey(kCorrectedImage);
}

// Drops the graph, and the next filtered run builds it anew. The call waits for a run in progress,
// as processImage() holds this mutex to its end.
void ZVImageCorrectionProcessor::purge() {
  std::lock_guard lock(m_graphMutex);
  m_graph = nullptr;
}

bool ZVImageCorrectionProcessor::hasGraph() const {
  std::lock_guard lock(m_graphMutex);
  return m_graph != nullptr;
}

Ref<ZGKGraphNode> ZVImageCorrectionProcessor::graph() const {
  std::lock_guard lock(m_graphMutex);
  return m_graph;
}

Value ZVImageCorrectionProcessor::graphValueForKey(const QString& name) const {
  std::lock_guard lock(m_graphMutex);
  // The plain pointer is used only under the lock, since purge() could otherwise release the graph
  // in the meantime.
  ZGKInput* input = m_graph ? m_graph->inputWithName(name) : nullptr;
  return input ? input->value() : Value();
}

// True as soon as one setting differs from its default: contrast 1.2 alone is enough, and setting
// it back to 1 gives false again. The picture plays no part.
bool ZVImageCorrectionProcessor::isFiltered() const {
  for (const auto& [key, value] : defaultValues())
    if (!(valueForKey(key) == value)) return true;
  return false;
}

// Returns the neutral vector first, then the target, which is fixed. Temperature 1 and tint 1 give
// (5750, -25) and (6500, 0); with both at 0 the two vectors are equal, so nothing is shifted.
std::pair<Point, Point> ZVImageCorrectionProcessor::temperatureVectors(double temperature, double tint) {
  return {{6500 - 750 * temperature, -25 * tint}, {6500, 0}};
}

void ZVImageCorrectionProcessor::addFilterNamed(const QString& name,
                                                const std::vector<std::pair<QString, QString>>& exportedParameters) {
  // Looked up before the new node is added; afterwards the last sub-node would be the new node
  // itself.
  Ref<ZGKNode> previous(m_graph->countOfSubNodes() ? m_graph->subNodeAtIndex(m_graph->countOfSubNodes() - 1) : nullptr);
  auto node = make<ZGKCIFilterNode>();
  node->setFilterName(name);
  // An unknown filter leaves the chain as it was: the next one added connects to the same previous
  // node, and the settings of the missing one have no input on the graph.
  if (!node->filter()) {
    ZVLOG(ZVLogLevelError, "No filter named %@ for the correction graph", name);
    return;
  }
  node->setName(name);
  m_graph->addSubNode(node);
  for (const auto& [key, published] : exportedParameters) {
    ZGKInput* input = node->inputWithName(key);
    if (!input) continue;
    m_graph->publishInput(*input);
    // Relies on publishInput() appending, so that back() is the input just published. It takes the
    // setting's name, by which processImage() addresses it.
    m_graph->inputs().back()->setName(published);
  }
  if (ZGKInput* image = node->inputWithName(kCIInputImageKey); image && previous)
    image->connectToOutput(previous->outputWithName(kCIOutputImageKey));
}

// Each filter is fed by the node added before it, so the order of these calls is the order in
// which the picture is processed. The caller must hold m_graphMutex.
void ZVImageCorrectionProcessor::setupGraph() {
  m_graph = make<ZGKGraphNode>();
  auto io = ZGKGraphIONode::createWithValueType(ZGKValueTypeImage);
  // Named like a filter's image ports, so that addFilterNamed() can connect the first filter to
  // this node just as it connects one filter to another.
  io->input()->setName(kCIInputImageKey);
  io->output()->setName(kCIOutputImageKey);
  m_graph->addSubNode(io);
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
  // The clamp extends the edges without limit, so that the blur does not darken them.
  if (auto* clamp = dynamic_cast<ZGKCIFilterNode*>(m_graph->subNodeWithName(QStringLiteral("CIAffineClamp")))) {
    // The identity transform (a, b, c, d, tx, ty) neither scales nor moves the picture, so only
    // the extension of the edges is left.
    const Value identity(FilterVector::vectorWithValues({1, 0, 0, 1, 0, 0}));
    clamp->filter()->setValueForKey(identity, kCIInputTransformKey);
    if (ZGKInput* transform = clamp->inputWithName(kCIInputTransformKey)) transform->setDefaultValue(identity);
  }
  addFilterNamed(QStringLiteral("CIGaussianBlur"), {{kCIInputRadiusKey, QStringLiteral("blur")}});
  // The blurred picture is cut back to the extent of the picture given to the graph.
  Ref<ZGKNode> blurred(m_graph->subNodeAtIndex(m_graph->countOfSubNodes() - 1));
  auto crop = ZGKCropToOtherImageNode::defaultNode();
  m_graph->addSubNode(crop);
  crop->inputWithName(kCIInputImageKey)->connectToOutput(blurred->outputWithName(kCIOutputImageKey));
  // The second input takes the picture as it entered the graph, before the clamp changed its
  // extent.
  crop->inputWithName(kCIInputBackgroundImageKey)->connectToOutput(io->output());
  // These two names are not settings; updateTemperatureGraphParameter() works out both vectors
  // from temperature and tint.
  addFilterNamed(QStringLiteral("CITemperatureAndTint"),
                 {{QStringLiteral("inputNeutral"), QStringLiteral("neutralTemperature")},
                  {QStringLiteral("inputTargetNeutral"), QStringLiteral("targetNeutralTemperature")}});
  // The input keeps the name given to it above, under which processImage() hands in the picture.
  m_graph->publishInput(*io->input());
  // Whichever node came last gives the result: the crop, if the temperature filter was not
  // registered.
  Ref<ZGKNode> last(m_graph->subNodeAtIndex(m_graph->countOfSubNodes() - 1));
  if (ZGKOutput* output = last->outputWithName(kCIOutputImageKey)) m_graph->publishOutput(*output);
}

// Takes the caller's snapshot rather than the live settings, so that both vectors belong to the
// same run as the other values. The graph must exist and its mutex be held.
void ZVImageCorrectionProcessor::updateTemperatureGraphParameter(const ZVImageCorrectionSettings& s) {
  const auto [neutral, target] = temperatureVectors(s.temperature, s.tint);
  m_graph->setValueForInputNamed(Value(FilterVector::vectorWithXY(target.x, target.y)),
                                 QStringLiteral("targetNeutralTemperature"));
  m_graph->setValueForInputNamed(Value(FilterVector::vectorWithXY(neutral.x, neutral.y)),
                                 QStringLiteral("neutralTemperature"));
}

Ref<FilterImage> ZVImageCorrectionProcessor::processImage(const Ref<FilterImage>& image) {
  // With every setting at its default the same image object goes back, and no graph is built for
  // it.
  if (!image || !isFiltered()) return image;
  const ZVImageCorrectionSettings snapshot = settings();
  // Held for the whole run: the graph carries one picture and one set of values at a time, so
  // concurrent calls must take turns. The settings mutex is already released here, so the two are
  // not nested.
  std::lock_guard lock(m_graphMutex);
  if (!m_graph) setupGraph();
  m_graph->setValueForInputNamed(Value(image), kCIInputImageKey);
  // The keys are the published names from setupGraph(); a name changed in one place must change in
  // the other.
  const std::pair<const char*, Value> values[] = {
      {"enhance", Value(snapshot.enhance)},       {"exposure", Value(snapshot.exposure)},
      {"contrast", Value(snapshot.contrast)},     {"saturation", Value(snapshot.saturation)},
      {"brightness", Value(snapshot.brightness)}, {"highlights", Value(snapshot.highlights)},
      {"shadows", Value(snapshot.shadows)},       {"sharpness", Value(snapshot.sharpness)},
      {"denoise", Value(snapshot.denoise)},       {"blur", Value(snapshot.blur)},
      {"blackLevel", Value(snapshot.blackLevel)}, {"grayLevel", Value(snapshot.grayLevel)},
      {"whiteLevel", Value(snapshot.whiteLevel)}};
  for (const auto& [key, value] : values) m_graph->setValueForInputNamed(value, QString::fromLatin1(key));
  updateTemperatureGraphParameter(snapshot);  // temperature and tint have no input of their own
  // Reading the output is what makes the nodes compute, so all inputs must be set before this
  // line, and the result must be held before the picture is removed and the graph purged.
  Ref<FilterImage> result = m_graph->valueForOutputNamed(kCIOutputImageKey).asRef<FilterImage>();
  // No node keeps the picture after the run; the settings stay on the graph's inputs.
  m_graph->setValueForInputNamed(Value(), kCIInputImageKey);
  m_graph->purge();
  return result;
}

// Processes anew on every call. The delegate is told before the uncorrected image is read, so it
// can still supply or replace the picture at that point; both calls are made even when there is
// nothing to correct.
Ref<FilterImage> ZVImageCorrectionProcessor::correctedImage() {
  if (m_delegate && m_delegate->respondsToWillFilterUncorrectedImage())
    m_delegate->imageCorrectionProcessorWillFilterUncorrectedImage(this);
  Ref<FilterImage> result = processImage(uncorrectedImage());
  if (m_delegate && m_delegate->respondsToDidFilterUncorrectedImage())
    m_delegate->imageCorrectionProcessorDidFilterUncorrectedImage(this);
  return result;
}

// The derived keys go straight to the base class. Both are in propertiesKeys(), so sending them
// through this override would recurse without end.
void ZVImageCorrectionProcessor::willChangeValueForKey(const QString& key) {
  if (propertiesKeys().contains(key)) {
    Object::willChangeValueForKey(kCorrectedImage);
    Object::willChangeValueForKey(kIsFiltered);
    if (m_delegate) {
      m_delegate->imageCorrectionProcessorWillChangeValueForKey(this, kCorrectedImage);
      m_delegate->imageCorrectionProcessorWillChangeValueForKey(this, kIsFiltered);
      m_delegate->imageCorrectionProcessorWillChangeValueForKey(this, key);
    }
  }
  Object::willChangeValueForKey(key);
}

// Mirrors willChangeValueForKey() in reverse order, so that the notices nest: the setting's own
// change closes first and that of the corrected image last.
void ZVImageCorrectionProcessor::didChangeValueForKey(const QString& key) {
  Object::didChangeValueForKey(key);
  if (!propertiesKeys().contains(key)) return;
  if (m_delegate) {
    m_delegate->imageCorrectionProcessorDidChangeValueForKey(this, key);
    m_delegate->imageCorrectionProcessorDidChangeValueForKey(this, kIsFiltered);
    m_delegate->imageCorrectionProcessorDidChangeValueForKey(this, kCorrectedImage);
  }
  Object::didChangeValueForKey(kIsFiltered);
  Object::didChangeValueForKey(kCorrectedImage);
}

// Only the settings are archived; the picture, the delegate and the graph are not.
void ZVImageCorrectionProcessor::encodeWithCoder(Coder& coder) const {
  for (const char* key : kArchivedDoubles) {
    const QString k = QString::fromLatin1(key);
    coder.encodeDoubleForKey(valueForKey(k).toDouble(), k);
  }
  coder.encodeBoolForKey(enhance(), QStringLiteral("enhance"));
}

Ref<Object> ZVImageCorrectionProcessor::initWithCoder(Coder& coder) {
  {
    std::lock_guard lock(m_settingsMutex);
    // Settings missing from the archive thus end at their defaults and not at earlier values. The
    // block ends before the setters below run, because they lock the same mutex.
    m_settings = ZVImageCorrectionSettings();
  }
  for (const char* key : kArchivedDoubles) {
    const QString k = QString::fromLatin1(key);
    if (coder.containsValueForKey(k)) setValueForKey(Value(coder.decodeDoubleForKey(k)), k);
  }
  if (coder.containsValueForKey(QStringLiteral("enhance"))) setEnhance(coder.decodeBoolForKey(QStringLiteral("enhance")));
  return Ref<Object>(this);
}

// The copy shares the picture and has its own settings. It starts without a delegate and builds
// its own graph when first needed. Only this object's mutex is taken, as nobody else can reach the
// new one yet.
Ref<Object> ZVImageCorrectionProcessor::copy() const {
  Ref<ZVImageCorrectionProcessor> other(new ZVImageCorrectionProcessor());
  std::lock_guard lock(m_settingsMutex);
  other->m_settings = m_settings;
  other->m_uncorrectedImage = m_uncorrectedImage;
  return other;
}

}  // namespace vg
