/*
 * Builds filters by name and renders an image through the fragment function that belongs to that
 * name. Creation reads the filter's description and defaults, then looks up its pipeline in a
 * table shared by filters of the same name. Rendering picks a target texture, binds sizes, image
 * and parameters to the arguments the function declares, and runs its body. A pass that cannot run
 * hands back its input, so a chain of filters carries on. Separate mutexes guard the constructor
 * registry, the pipeline table with its use counts, and the pass observer.
 */
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUFilter.h"

#include <QHash>
#include <cstring>
#include <map>
#include <mutex>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/ZVCIFilter.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUContext.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUVector.h"
#include "Platform/Foundation/Class.h"

namespace vg {

VG_DEFINE_CLASS(ZVGPURenderPipelineDescriptor)
VG_DEFINE_CLASS(ZVGPUFilter)

namespace {

std::mutex gRegistryMutex;
// A function-local static is built on first use, so classes may register from their own static
// initialisers, whatever the order.
std::map<QString, ZVGPUFilter::Constructor>& registry() {
  static std::map<QString, ZVGPUFilter::Constructor> table;
  return table;
}

// Guards both the pipeline table and the use counts, which use() changes together.
std::mutex gProgramMutex;
std::map<QString, Ref<ZVGPURenderPipelineDescriptor>>& programTable() {
  static std::map<QString, Ref<ZVGPURenderPipelineDescriptor>> table;
  return table;
}
std::map<QString, int>& useCounts() {
  static std::map<QString, int> counts;
  return counts;
}

// The order of names is their priority: the first one the library knows wins, and null means that
// none is known.
std::shared_ptr<const ZVGPUFunction> firstFunction(const ZVGPUFunctionLibrary& library, const QStringList& names) {
  for (const QString& name : names)
    if (auto function = library.newFunctionWithName(name)) return function;
  return nullptr;
}

const QString InputImageKey = QStringLiteral("inputImage");

std::mutex gObserverMutex;
ZVGPUFilter::PassObserver& passObserver() {
  static ZVGPUFilter::PassObserver observer;
  return observer;
}

}  // namespace

ZVGPUFilter::ZVGPUFilter() = default;

// Gives back the use count taken by use(), if there is one.
ZVGPUFilter::~ZVGPUFilter() { unuse(); }

void ZVGPUFilter::registerFilterNameConstructorClassAttributes(const QString& name, Constructor constructor,
                                                               const DictionaryPtr&) {
  std::lock_guard guard(gRegistryMutex);
  // Registering a name again replaces the earlier constructor.
  registry()[name] = std::move(constructor);
}

Ref<ZVGPUFilter> ZVGPUFilter::filterWithName(const QString& name) {
  if (name.isEmpty()) return nullptr;
  // The constructor is copied out and called after the lock is released, so it may itself create
  // or register filters without blocking on the registry.
  Constructor constructor;
  {
    std::lock_guard guard(gRegistryMutex);
    auto it = registry().find(name);
    if (it != registry().end()) constructor = it->second;
  }
  if (constructor) return constructor(name);
  // A name without a registered constructor still gives a plain filter. Its description and
  // functions are looked up by that name.
  return make<ZVGPUFilter>()->initWithName(name);
}

QString ZVGPUFilter::nameFromClassName(const QString& className) {
  QString name = className;
  // "ZVGPUDogSep" becomes "CIDogSep", and "ZVCIDogSep" gives the same. Names with neither prefix
  // are returned unchanged.
  if (name.left(5) == QStringLiteral("ZVGPU")) name = QStringLiteral("CI") + name.mid(5);
  if (name.left(4) == QStringLiteral("ZVCI")) name = QStringLiteral("CI") + name.mid(4);
  return name;
}

int ZVGPUFilter::programUseCount(const QString& name) {
  std::lock_guard guard(gProgramMutex);
  auto it = useCounts().find(name);
  return it == useCounts().end() ? 0 : it->second;
}

// Sets the filter up in a fixed order: description and defaults, then the pipeline, then the use
// count. loadShaderInfo needs a current context, so one is borrowed when the thread has none and
// the earlier state is restored after. Without a valid context the filter is still returned, but
// with no pipeline loaded here.
Ref<ZVGPUFilter> ZVGPUFilter::initWithName(const QString& name) {
  m_name = name;
  m_parameters.clear();
  readDescription();
  ZVGPUContext::lock();
  Ref<ZVGPUContext> remembered = ZVGPUContext::currentContext();
  if (!remembered) ZVGPUContext::sharedContext()->makeCurrentContext();
  Ref<ZVGPUContext> context = ZVGPUContext::currentContext();
  if (context && context->isValid()) {
    loadShaderInfo();
    use();
    ZVGPUContext::setCurrentContext(remembered);
    ZVGPUContext::unlock();
  } else {
    ZVGPUContext::unlock();
    ZVLOG(ZVLogLevelDebug, "No valid context to build filter '%@'", name);
    ZVGPUContext::setCurrentContext(remembered);
  }
  return Ref<ZVGPUFilter>(this);
}

void ZVGPUFilter::readDescription() {
  Value description = ZVCIFilter::descriptionForFilterName(m_name);
  DictionaryPtr dictionary = description.dictionary();
  if (dictionary && !dictionary->isEmpty()) {
    m_inputKeys.clear();
    m_outputKeys.clear();
    if (ArrayPtr keys = dictionary->get(QStringLiteral("inputKeys")).array())
      for (const Value& key : *keys) m_inputKeys << key.string();
    if (ArrayPtr keys = dictionary->get(QStringLiteral("outputKeys")).array())
      for (const Value& key : *keys) m_outputKeys << key.string();
    DictionaryPtr attributes = dictionary->get(QStringLiteral("attributes")).dictionary();
    // The filter takes its own copy, so adding or replacing entries in it does not alter the
    // description it came from.
    m_attributes = attributes ? std::make_shared<Dictionary>(*attributes) : makeDictionary();
    setDefaults();
  } else {
    m_inputKeys.clear();
    m_outputKeys.clear();
    m_attributes = makeDictionary();
  }
}

// Fills parameters from the description and overwrites values already set for those keys. Keys
// without a usable default keep what they have. The input image is skipped because it is held
// outside the parameters.
void ZVGPUFilter::setDefaults() {
  if (!m_attributes) return;
  for (const QString& key : m_inputKeys) {
    if (key == InputImageKey) continue;
    DictionaryPtr attribute = m_attributes->get(key).dictionary();
    if (!attribute) continue;
    const QString cls = attribute->get(QStringLiteral("CIAttributeClass")).string();
    const Value fallback = attribute->get(QStringLiteral("CIAttributeDefault"));
    if (fallback.isNil()) continue;
    if (cls == QStringLiteral("NSNumber")) {
      m_parameters.set(key, fallback);
    } else if (cls == QStringLiteral("CIColor") || cls == QStringLiteral("ZVCIColor")) {
      // Colour and vector defaults may be written as a list of numbers or as a string, and both
      // end up as objects that listOf or the setters can use.
      if (ArrayPtr values = fallback.array()) m_parameters.set(key, Value(ZVGPUColor::colorWithValues(*values)));
      else if (fallback.isString()) m_parameters.set(key, Value(ZVGPUColor::colorWithString(fallback.string())));
    } else if (cls == QStringLiteral("CIVector") || cls == QStringLiteral("ZVCIVector")) {
      if (ArrayPtr values = fallback.array()) m_parameters.set(key, Value(ZVGPUVector::vectorWithValues(*values)));
      else if (fallback.isString()) m_parameters.set(key, Value(ZVGPUVector::vectorWithString(fallback.string())));
    }
  }
}

void ZVGPUFilter::loadShaderInfo() {
  if (!shouldLoadShaderInfo()) return;
  Ref<ZVGPUContext> context = ZVGPUContext::currentContext();
  if (!context || !context->library()) return;
  // Held to the end, because the descriptor may be shared with other filters and is still written
  // to below.
  std::lock_guard guard(gProgramMutex);
  Ref<ZVGPURenderPipelineDescriptor> descriptor;
  auto it = programTable().find(m_name);
  if (it != programTable().end()) descriptor = it->second;
  if (!descriptor) {
    const ZVGPUFunctionLibrary& library = *context->library();
    descriptor = make<ZVGPURenderPipelineDescriptor>();
    // A function named after the filter is preferred, with or without the namespace prefix. The
    // default function is the last resort, so a filter lacking its own function can still get a
    // pipeline.
    descriptor->vertexFunction = firstFunction(
        library, {m_name + QStringLiteral("Vertex"), QStringLiteral("zevrant::") + m_name + QStringLiteral("Vertex"),
                  QStringLiteral("zevrant::defaultTexturedVertex"), QStringLiteral("defaultTexturedVertex")});
    descriptor->fragmentFunction = firstFunction(
        library, {m_name + QStringLiteral("Fragment"), QStringLiteral("zevrant::") + m_name + QStringLiteral("Fragment"),
                  QStringLiteral("zevrant::defaultTexturedFragment"), QStringLiteral("defaultTexturedFragment")});
    descriptor->blendingEnabled = false;
  }
  descriptor->colorPixelFormat = 70;
  m_pipelineDescriptor = descriptor;
  // The argument list is taken once, and only when both functions exist. Until then no parameter
  // can be matched by name.
  if (!m_hasReflection && descriptor->vertexFunction && descriptor->fragmentFunction) {
    m_reflection = descriptor->fragmentFunction->arguments;
    m_hasReflection = true;
  }
}

void ZVGPUFilter::use() {
  // The flag makes each filter count once, however often this is called.
  if (!m_pipelineDescriptor || m_inUse) return;
  std::lock_guard guard(gProgramMutex);
  ++useCounts()[m_name];
  // This is where a newly built descriptor enters the table. Two live filters of one name share it
  // and give a count of 2.
  programTable()[m_name] = m_pipelineDescriptor;
  m_inUse = true;
}

void ZVGPUFilter::unuse() {
  if (!m_inUse) return;
  std::lock_guard guard(gProgramMutex);
  // Only the count drops. The descriptor stays in the table for the next filter of this name.
  --useCounts()[m_name];
  m_inUse = false;
}

Value ZVGPUFilter::valueForKey(const QString& key) const {
  // The image has its own member and is not in m_parameters, so it must be answered separately.
  if (key == InputImageKey) return Value(m_inputImage);
  return m_parameters.get(key);
}

void ZVGPUFilter::setValueForKey(const Value& value, const QString& key) {
  if (key == InputImageKey) {
    setInputImage(value.asRef<ZVGPUImage>());
    return;
  }
  m_parameters.set(key, value.isNull() ? Value() : value);
}

Ref<ZVGPUImage> ZVGPUFilter::outputImage() {
  // A disabled filter returns the input image itself, not a copy.
  if (isDisabled()) return m_inputImage;
  return renderImage(m_inputImage, m_pipelineDescriptor.get());
}

// On success the spare holds the texture just rendered, which the returned image uses as well. It
// can be reused only once that image is gone, so a caller must drop the old result before the next
// call. A disabled filter leaves the spare alone.
Ref<ZVGPUImage> ZVGPUFilter::outputImageReusingTexture(Ref<ZVGPUTexture2D>& spare) {
  if (isDisabled()) return m_inputImage;
  return renderImage(m_inputImage, m_pipelineDescriptor.get(), nullptr, &spare);
}

const ZVGPUArgument* ZVGPUFilter::argumentForFragmentParameterName(const QString& name) const {
  if (!m_hasReflection) return nullptr;
  // The returned pointer refers into m_reflection and is valid only as long as that list is not
  // changed.
  for (const ZVGPUArgument& argument : m_reflection)
    if (argument.name == name) return &argument;
  return nullptr;
}

namespace {

// A vector value or a list of numbers as doubles; none for other values.
bool listOf(const Value& value, std::vector<double>& out) {
  if (auto* vector = value.as<ZVGPUVector>()) {
    out = vector->values();
    return true;
  }
  if (ArrayPtr array = value.array()) {
    out.clear();
    // An entry that isn't a number counts as 0 and is not dropped, so later entries keep their
    // positions.
    for (const Value& v : *array) out.push_back(v.isNumber() ? v.toDouble() : 0);
    return true;
  }
  return false;
}

}  // namespace

void ZVGPUFilter::setFragmentParameterValueForArgument(const Value& value, const ZVGPUArgument& argument,
                                                       ZVGPUBindings& bindings) const {
  // Converts a value to the form the argument declares. A value of the wrong kind is passed over,
  // which leaves the slot as it was.
  switch (argument.kind) {
    case ZVGPUArgumentKind::Buffer: {
      if (argument.type == ZVGPUDataType::Struct) {
        for (const ZVGPUStructMember& member : argument.members)
          ZVLOG(ZVLogLevelError, "Filter %@: unsupported struct uniform: %@ type:%lu, location: %lu", m_name,
                member.name, uint64_t(member.type), member.offset);
        return;
      }
      const int n = argument.components();
      if (n == 0) {
        ZVLOG(ZVLogLevelError, "Filter %@: Unsupported buffer arg: %@ of type=%ld buffer(%ld)\n", m_name, argument.name,
              int64_t(argument.type), int64_t(argument.index));
        return;
      }
      // Starts as zeros, so a short list is padded: {1, 0.5} for four floats binds 1, 0.5, 0, 0.
      // Surplus entries are ignored.
      QByteArray bytes(qsizetype(argument.bufferSize()), '\0');
      std::vector<double> list;
      if (n == 1) {
        // Nothing is bound for a non-number, so a fragment that asks isBound can still choose its
        // own default.
        if (!value.isNumber()) return;
        list = {value.toDouble()};
      } else if (!listOf(value, list)) {
        return;
      }
      for (int i = 0; i < n && i < int(list.size()); ++i) {
        if (argument.isFloatType()) {
          float f = float(list[size_t(i)]);
          std::memcpy(bytes.data() + 4 * i, &f, 4);
        } else {
          // Components that aren't floats are stored as 32-bit integers, cut toward zero: 2.7
          // becomes 2.
          int32_t k = int32_t(list[size_t(i)]);
          std::memcpy(bytes.data() + 4 * i, &k, 4);
        }
      }
      bindings.setBytes(argument.index, bytes);
      return;
    }
    case ZVGPUArgumentKind::Texture:
      // The bindings get a bare pointer, so the value's owner, such as the parameter dictionary,
      // must outlive the pass.
      if (auto* image = value.as<ZVGPUImage>()) bindings.setTexture(argument.index, image->texture().get());
      else if (auto* texture = value.as<ZVGPUTexture2D>()) bindings.setTexture(argument.index, texture);
      return;
    case ZVGPUArgumentKind::ThreadgroupMemory:
      ZVLOG(ZVLogLevelError, "Filter %@: Unsupported threadedmemory %@: memory(%ld)", m_name, argument.name,
            int64_t(argument.index));
      return;
    case ZVGPUArgumentKind::Sampler:
      ZVLOG(ZVLogLevelError, "Filter %@: sampler %@: sampler(%ld)", m_name, argument.name, int64_t(argument.index));
      return;
    case ZVGPUArgumentKind::Other:
      ZVLOG(ZVLogLevelError, "Filter %@: ?(%ld) %@: ?(%ld)", m_name, int64_t(argument.kind), argument.name,
            int64_t(argument.index));
      return;
  }
}

void ZVGPUFilter::setFragmentParameterValueForName(const Value& value, const QString& name,
                                                   ZVGPUBindings& bindings) const {
  // Names the function doesn't declare are ignored, so parameters may also hold entries meant for
  // the filter, such as the output format.
  if (const ZVGPUArgument* argument = argumentForFragmentParameterName(name))
    setFragmentParameterValueForArgument(value, *argument, bindings);
}

Ref<ZVGPUImage> ZVGPUFilter::renderImage(const Ref<ZVGPUImage>& image, const ZVGPURenderPipelineDescriptor* descriptor,
                                         const Dictionary* parameters, Ref<ZVGPUTexture2D>* spare) {
  if (!descriptor || !image) return image;
  if (!parameters) parameters = &m_parameters;
  {
    // The observer runs with the mutex held. It must not render a filter or call setPassObserver,
    // as the mutex isn't recursive and the thread would wait for itself.
    std::lock_guard guard(gObserverMutex);
    if (passObserver()) passObserver()(*this, *parameters);
  }
  ZVGPUBracket bracket;
  const Value format = parameters->get(ZVGPUFilterOutputPixelFormatKey);
  const int64_t code = format.isNumber() ? format.toInt64() : 6;
  // The filter's own input image decides the target's pixel size, even when another image is
  // passed in. The content size comes from the passed image.
  const Ref<ZVGPUImage>& sizing = m_inputImage ? m_inputImage : image;
  const Size textureSize = sizing->textureSize();
  const int width = int(textureSize.width), height = int(textureSize.height);
  Ref<ZVGPUTexture2D> output;
  // A spare shared with nothing else is written whole by the pass, as a new target would be.
  if (spare && *spare && (*spare)->isUnshared() &&
      (*spare)->pixelFormat() == ZVGPUTexture2D::recordedPixelFormat(code) && (*spare)->width() == width &&
      (*spare)->height() == height && (*spare)->isValid()) {
    output = *spare;
    // A reused texture still carries the content size of its earlier pass.
    output->setContentSize(image->extent().size);
  } else {
    output = ZVGPUTexture2D::textureWithData({}, code, width, height, image->extent().size, true);
  }
  bool failed = !output || !descriptor->fragmentFunction || !descriptor->fragmentFunction->body ||
                !descriptor->vertexFunction;
  if (!failed) {
    output->drawBlock([&] {
      ZVGPUBindings bindings(m_reflection);
      // The order of binding matters, since later values replace earlier ones: first the filter's
      // own input, then the sizes, then the passed image at slot 0, and the parameters last. A
      // parameter called "imageWidth" therefore wins over the size set here.
      if (m_inputImage) bindings.setTexture(0, m_inputImage->texture().get());
      const ZVGPUTexture2D* sizeSource = sizing->texture().get();
      // Both spellings are offered, and the ones the function doesn't declare have no effect.
      for (const char* key : {"textureWidth", "imageWidth"})
        setFragmentParameterValueForName(Value(float(sizeSource->width())), QString::fromLatin1(key), bindings);
      for (const char* key : {"textureHeight", "imageHeight"})
        setFragmentParameterValueForName(Value(float(sizeSource->height())), QString::fromLatin1(key), bindings);
      bindings.setTexture(0, image->texture().get());
      for (const auto& [key, value] : *parameters) setFragmentParameterValueForName(value, key, bindings);
      descriptor->fragmentFunction->body(bindings, *output);
    });
  } else if (output) {
    ZVLOG(ZVLogLevelError, "pipelineState creation failed : %@",
          QStringLiteral("no fragment function for filter ") + m_name);
  }
  if (failed) {
    ZVLOG(ZVLogLevelError, "Filter %@ failed", m_name);
    // Returns before the spare is touched, so the caller keeps its texture after a failed pass.
    return image;
  }
  // Hands a newly made target to the caller too, so that the next call can try to reuse it.
  if (spare) *spare = output;
  return ZVGPUImage::imageWithTexture(output);
}

void ZVGPUFilter::setPassObserver(PassObserver observer) {
  // Waits for an observer that is running on another thread. An empty observer switches observing
  // off.
  std::lock_guard guard(gObserverMutex);
  passObserver() = std::move(observer);
}

QString ZVGPUFilter::description() const {
  return stringWithFormat("<%@:0x%p %@ %@>", objectClass().name(), static_cast<const void*>(this), m_name,
                          m_attributes ? m_attributes->get(QStringLiteral("CIAttributeFilterName")) : Value());
}

Ref<ZVGPUFilter> ZVGPUStage(const QString& name, bool eightBit, bool withDefaults) {
  Ref<ZVGPUFilter> stage = ZVGPUFilter::filterWithName(name);
  if (!stage) return nullptr;
  if (eightBit) stage->setParameter(ZVGPUFilterOutputPixelFormatKey, Value(int64_t(1)));
  // Overwrites parameters that a registered constructor may have set, but only for input keys that
  // have a default in the description.
  if (withDefaults) stage->setDefaults();
  return stage;
}

Ref<ZVGPUImage> ZVGPURunStage(ZVGPUFilter& stage, const Ref<ZVGPUImage>& input) {
  stage.setInputImage(input);
  Ref<ZVGPUImage> output = stage.outputImage();
  // Lets go of the input, so a stage kept for later does not hold the image and its texture alive.
  // The result is already held in output, even when a disabled stage returned the input itself.
  stage.setInputImage(nullptr);
  return output;
}

}  // namespace vg
