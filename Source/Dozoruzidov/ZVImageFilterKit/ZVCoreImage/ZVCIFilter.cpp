/*
 * Builds filters out of three things found by name: a class, a property-list description and a
 * kernel. Registration walks the kernel library's function names and pairs each suitable one with
 * a class. Creating a filter names it, turns its description into attributes and input keys, and
 * then sets defaults, in that order. The kernel is looked up on first use and kept in the
 * instance. Rendering passes the input values in key order to the kernel over the input's extent,
 * and falls back to the input image when there is no kernel or the pass fails.
 */
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/ZVCIFilter.h"

#include <QDir>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVFoundation/ZVMetaData.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Class.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/Imaging/FilterValues.h"
#include "Platform/Imaging/KernelLibrary.h"

namespace vg {

template <>
void ZVCIFilter::describe(ClassBuilder<ZVCIFilter>& b) {
  b.classMethod("filterName", [](const Class& cls, const std::vector<Value>&) { return Value(cls.name()); });
}

VG_DEFINE_CLASS(ZVCIFilter)

namespace {
// Shared by all filters; null means the shared library, see kernelCode().
KernelLibrary* gKernelCode = nullptr;

const QString kZVPrefix = QStringLiteral("ZV");
const QString kKernelSuffix = QStringLiteral("Kernel");

// A description name is one plain file name: no folders, no hidden files.
bool isPlainResourceName(const QString& name) {
  // The name becomes part of a path below the resource folder, so "a/b" and "../a" have to fail
  // here.
  return !name.isEmpty() && !name.startsWith(u'.') && !name.contains(u'/') && !name.contains(u'\\') &&
         !name.contains(QChar(0));
}

// The attribute entries that hold a value of the input's own class, and which setupAttributes
// therefore converts.
const QStringList& rangeKeys() {
  static const QStringList keys{kCIAttributeDefault, kCIAttributeIdentity, kCIAttributeMin,
                                kCIAttributeMax,     kCIAttributeSliderMin, kCIAttributeSliderMax};
  return keys;
}
}  // namespace

DictionaryPtr ZVCISingleInputAttributes() {
  auto image = makeDictionary({
      {kCIAttributeClass, "CIImage"},
      {kCIAttributeDescription,
       "The image to use as an input image. For filters that also use a background image, this is the foreground "
       "image."},
      {kCIAttributeDisplayName, "Image"},
      {kCIUIParameterSet, kCIUISetBasic},
  });
  return makeDictionary({{kCIInputImageKey, image}});
}

QString ZVCIFilter::filterNameOfClass(const Class& cls) {
  return cls.respondsToClassMethod(QStringLiteral("filterName"))
             ? cls.callClassMethod(QStringLiteral("filterName")).string()
             : cls.name();
}

Value ZVCIFilter::descriptionForFilterName(const QString& name) {
  if (!isPlainResourceName(name)) return {};
  const QString file = name + QStringLiteral(".filter");
  const QDir resources(Bundle::resourcePath());
  // The first file that exists decides: if it holds no dictionary the answer is nil, and the copy
  // under Filters/ is not tried.
  for (const QString& path : {resources.filePath(file), resources.filePath(QStringLiteral("Filters/") + file)}) {
    if (!QFileInfo::exists(path)) continue;
    Value description = ZVDictionaryWithMetaDataFile(path);
    return description.isDictionary() ? description : Value();
  }
  return {};
}

DictionaryPtr ZVCIFilter::attributesForFilterName(const QString& name) {
  Value description = descriptionForFilterName(name);
  return description.isDictionary() ? description.dictionary()->get(QStringLiteral("attributes")).dictionary()
                                    : nullptr;
}

Ref<Filter> ZVCIFilter::filterWithName(const Class& cls, const QString& name) {
  // The cast gives null for an instance outside this family, and the caller then gets no filter.
  Ref<ZVCIFilter> filter(dynamic_cast<ZVCIFilter*>(cls.createInstance().get()));
  if (!filter) return nullptr;
  // Naming comes first because it installs the attributes, which is where defaultValueForKey looks
  // for defaults.
  filter->initWithName(name);
  filter->setDefaults();
  return filter;
}

KernelLibrary& ZVCIFilter::kernelCode() { return gKernelCode ? *gKernelCode : KernelLibrary::shared(); }
void ZVCIFilter::setKernelCode(KernelLibrary* library) { gKernelCode = library; }

Ref<Kernel> ZVCIFilter::kernelWithFunctionName(const QString& name, KernelKind kind, PixelFormat format,
                                               QString* error) const {
  return kernelCode().kernelWithFunctionName(name, kind, format, error);
}

void ZVCIFilter::registerFilterClass(const Class& cls, const QString& name, const QString& attributesName) {
  // The creator keeps the address of the class record, not a copy, so the record must outlive the
  // registration.
  const Class* target = &cls;
  Filter::registerFilterName(
      name, [target](const QString& n) { return ZVCIFilter::filterWithName(*target, n); },
      attributesForFilterName(attributesName));
}

void ZVCIFilter::registerKernelFilters() {
  for (const QString& function : kernelCode().functionNames()) {
    // A function called just "Kernel" would leave an empty base, so it is skipped too.
    if (!function.endsWith(kKernelSuffix) || function.size() == kKernelSuffix.size()) continue;
    // "CILevelsKernel" gives the base "CILevels", which leads to the class "ZVCILevels" and the
    // description "CILevels.filter".
    const QString base = function.left(function.size() - kKernelSuffix.size());
    const Class* cls = Class::named(kZVPrefix + base);
    // Without a fitting class the plain base class runs the kernel. The filter is then named after
    // the function, since the base class's own name would be the same for every such kernel.
    if (!cls || !cls->isSubclassOf(staticClass())) cls = &staticClass();
    const QString name = cls == &staticClass() ? kZVPrefix + base : filterNameOfClass(*cls);
    registerFilterClass(*cls, name, base);
  }
}

void ZVCIFilter::initWithName(const QString& name) {
  setName(name);
  setupFilterDescription();
}

// Undoes the prefix added at registration: "ZVCILevels" gives "CILevels", from which both the
// description file and the kernel function are found. A name without the prefix is used whole.
QString ZVCIFilter::filterDescriptionName() const {
  return name().startsWith(kZVPrefix) ? name().mid(kZVPrefix.size()) : name();
}

void ZVCIFilter::setupFilterDescription() { setupFilterDescriptionFrom(descriptionForFilterName(filterDescriptionName())); }

// Attributes and keys are chosen separately, each from the description first and from the class's
// own attributes() and inputKeys() second. A subclass that overrides both thus works with no
// description at all. If either is still lacking, the filter becomes a plain single-image one.
void ZVCIFilter::setupFilterDescriptionFrom(const Value& description) {
  DictionaryPtr dict = description.dictionary();
  DictionaryPtr attrs = dict ? dict->get(QStringLiteral("attributes")).dictionary() : nullptr;
  if (!attrs) attrs = attributes();
  QStringList keys;
  bool haveKeys = false;
  if (ArrayPtr list = dict ? dict->get(QStringLiteral("inputKeys")).array() : nullptr) {
    for (const Value& v : *list)
      if (v.isString()) keys << v.string();
    // An empty list in the description still counts as given, so the class's own keys are not
    // consulted.
    haveKeys = true;
  } else if (!inputKeys().isEmpty()) {
    keys = inputKeys();
    haveKeys = true;
  }
  if (attrs && haveKeys) {
    setupAttributes(*attrs, keys);
  } else {
    setAttributes(ZVCISingleInputAttributes());
    setInputKeys({kCIInputImageKey});
  }
}

// The given keys keep their order, because kernelArguments passes values to the kernel in that
// order. Inputs that are missing from the list go to the end: the image first, then those found in
// the attributes.
void ZVCIFilter::setupAttributes(const Dictionary& attributes, const QStringList& givenKeys) {
  QStringList keys = givenKeys;
  if (!keys.contains(kCIInputImageKey)) keys << kCIInputImageKey;
  auto result = std::make_shared<Dictionary>();
  for (const auto& [key, value] : attributes) {
    DictionaryPtr entry = value.dictionary();
    // Only dictionaries with a class entry describe an input; anything else is carried over as it
    // is and adds no key.
    if (!entry || !entry->contains(kCIAttributeClass)) {
      result->set(key, value);
      continue;
    }
    if (!key.startsWith(QStringLiteral("output")) && !keys.contains(key)) keys << key;
    // The entry may belong to a table that other instances use, as in ZVCIColorMask, so the
    // changes go into a copy.
    auto copy = std::make_shared<Dictionary>(*entry);
    const Value classEntry = entry->get(kCIAttributeClass);
    QString className = QStringLiteral("NSNumber");
    if (classEntry.isString()) {
      className = classEntry.string();
      // A class written "ZVCIColor" is stored as "CIColor", the form convertValueToClass compares
      // with.
      if (className.startsWith(kZVPrefix)) {
        className = className.mid(kZVPrefix.size());
        copy->set(kCIAttributeClass, className);
      }
    }
    for (const QString& rangeKey : rangeKeys()) {
      const Value* v = entry->find(rangeKey);
      if (!v) continue;
      Value converted = convertValueToClass(*v, className);
      // A nil conversion leaves the description's original value in the copy.
      if (!converted.isNil()) copy->set(rangeKey, converted);
    }
    result->set(key, Value(copy));
  }
  setAttributes(result);
  setInputKeys(keys);
}

// Turns the plain strings, numbers and arrays of a property list into filter values; pairings not
// handled here come back unchanged. For "NSNumber" the string "0.5" becomes 0.5, and text that is
// no number becomes 0.
Value ZVCIFilter::convertValueToClass(const Value& value, const QString& className) {
  if (value.isString()) {
    if (className == QStringLiteral("NSNumber")) return Value(value.string().toDouble());
    if (className == QStringLiteral("CIVector")) return Value(FilterVector::vectorWithString(value.string()));
    return value;
  }
  if (ArrayPtr array = value.array()) {
    // Short colour arrays are filled up with 0, and alpha with 1: [1, 0.5] becomes red 1, green
    // 0.5, blue 0, alpha 1.
    const auto at = [&](size_t i) { return i < array->size() ? (*array)[i].toDouble() : 0.0; };
    if (className == QStringLiteral("CIColor"))
      return Value(FilterColor::colorWithRGBA(at(0), at(1), at(2), array->size() >= 4 ? at(3) : 1.0));
    if (className == QStringLiteral("CIVector")) {
      std::vector<double> values;
      for (const Value& v : *array) values.push_back(v.toDouble());
      return Value(FilterVector::vectorWithValues(std::move(values)));
    }
  }
  return value;
}

void ZVCIFilter::setupFilterKernel() {
  QString error;
  m_filterKernel = kernelWithFunctionName(filterFunctionName(), kernelClass(), &error);
  if (!m_filterKernel) ZVLOG(ZVLogLevelError, "Error loading function %@ : %@", filterFunctionName(), error);
}

// A failed lookup leaves the member null, so the next call tries and logs again. Once found, the
// kernel stays with this instance even if setKernelCode changes the library.
Ref<Kernel> ZVCIFilter::kernel() {
  if (!m_filterKernel) setupFilterKernel();
  return m_filterKernel;
}

Rect ZVCIFilter::ROIForRectAtIndex(const Rect& rect, int index) const {
  const double margin = ROISizeAtIndex(index);
  // A negative inset grows the rectangle: with a margin of 3, a 20 by 20 area at (10, 10) becomes
  // 26 by 26 at (7, 7).
  return RectInset(rect, -margin, -margin);
}

ValueArray ZVCIFilter::kernelArguments() const {
  ValueArray args;
  for (const QString& key : kernelParameters()) {
    Value v = valueForKey(key);
    if (!v.isNil()) args.push_back(v);
  }
  return args;
}

// General kernels read around each pixel and so need a callback that tells which input area a
// piece of output depends on; the other kinds are applied without one. A null result means no
// kernel or a failed pass, and callers choose the fallback.
Ref<FilterImage> ZVCIFilter::applyKernelWithExtent(const Rect& extent, const ValueArray& arguments) {
  Ref<Kernel> k = kernel();
  if (!k) return nullptr;
  QString error;
  Ref<FilterImage> result;
  if (kernelClass() == KernelKind::General) {
    // The callback keeps what it needs by value: the filter may be gone when the image renders.
    std::vector<double> margins;
    // Margins are asked for now, while the filter exists, for image indexes 0 to 7; the callback
    // gives higher indexes the margin of 7.
    for (int i = 0; i < 8; ++i) margins.push_back(ROISizeAtIndex(i));
    const Rect clip = extent;
    result = k->applyWithExtent(
        extent,
        [margins, clip](int index, const Rect& r) {
          const double m = margins[size_t(std::clamp(index, 0, 7))];
          // The area is cut to the extent: with a margin of 5 and an extent from 0 to 100, the
          // span 90 to 100 asks for 85 to 100, not 105.
          return RectIntersection(RectInset(r, -m, -m), clip);
        },
        arguments, &error);
  } else {
    result = k->applyWithExtent(extent, arguments, &error);
  }
  if (!result) ZVLOG(ZVLogLevelError, "Filter %@ passes its input through: %@", name(), error);
  return result;
}

Ref<FilterImage> ZVCIFilter::applyKernelWithSampler(const Ref<FilterImage>& image, const ValueArray& arguments) {
  return applyKernelWithExtent(image ? image->extent() : Rect{}, arguments);
}

Ref<FilterImage> ZVCIFilter::outputImage() {
  Ref<FilterImage> input = inputImage();
  if (!input) return nullptr;
  if (!kernel() || isAtIdentity()) return input;
  Ref<FilterImage> result = applyKernelWithExtent(input->extent(), kernelArguments());
  return result ? result : input;
}

// Lets outputImage skip the kernel when it would change nothing. One input without an identity
// value, or away from it, is enough for false. With image inputs only, nothing has been compared
// and the answer is also false, so the kernel runs.
bool ZVCIFilter::isAtIdentity() const {
  DictionaryPtr attrs = attributes();
  if (!attrs) return false;
  bool any = false;
  for (const QString& key : kernelParameters()) {
    DictionaryPtr entry = attrs->get(key).dictionary();
    if (entry && entry->get(kCIAttributeClass).string() == QStringLiteral("CIImage")) continue;
    const Value identity = entry ? entry->get(kCIAttributeIdentity) : Value();
    if (identity.isNil() || !(valueForKey(key) == identity)) return false;
    any = true;
  }
  return any;
}

Value ZVCIFilter::defaultValueForKey(const QString& key) const {
  DictionaryPtr attrs = attributes();
  DictionaryPtr entry = attrs ? attrs->get(key).dictionary() : nullptr;
  return entry ? entry->get(kCIAttributeDefault) : Value();
}

}  // namespace vg
