/*
 * Lets a graph node stand in for an image filter found by name. Setting the name looks up the
 * filter and rebuilds the ports from its attribute descriptions. Evaluating an output first copies
 * changed input values into the filter, then reads the result from it, unless bypass passes the
 * input image straight through. The filter object is therefore shared state that keeps its values
 * between evaluations until purge drops its image.
 */
#include "Dozoruzidov/ZVGraphKit/Catalogue/ZGKCIFilterNode.h"

#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/ZVImageFilterKitRegistration.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Imaging/Filter.h"

namespace vg {

Ref<Filter> ZGKRegisteredFilterNamed(const QString& name) {
  ZVRegisterImageFilterKit();
  return Filter::filterWithName(name);
}

VG_DEFINE_CLASS(ZGKCIFilterNode)

namespace {

// Attribute type names and class names share one table, so a single lookup serves either kind of
// key.
const QHash<QString, int64_t>& attributeTypeTable() {
  static const QHash<QString, int64_t> table = {
      {QStringLiteral("CIAttributeTypeScalar"), ZGKValueTypeScalar},
      {QStringLiteral("CIAttributeTypeTime"), ZGKValueTypeScalar},
      {QStringLiteral("CIAttributeTypeDistance"), ZGKValueTypeScalar},
      {QStringLiteral("CIAttributeTypeAngle"), ZGKValueTypeScalar},
      {QStringLiteral("CIAttributeTypeBoolean"), ZGKValueTypeBool},
      {QStringLiteral("CIAttributeTypeInteger"), ZGKValueTypeInteger},
      {QStringLiteral("CIAttributeTypeCount"), ZGKValueTypeInteger},
      {QStringLiteral("CIAttributeTypeColor"), ZGKValueTypeColor},
      {QStringLiteral("CIAttributeTypeOpaqueColor"), ZGKValueTypeColor},
      {QStringLiteral("CIAttributeTypeImage"), ZGKValueTypeImage},
      {QStringLiteral("CIAttributeTypeGradient"), ZGKValueTypeImage},
      {QStringLiteral("CIAttributeTypePosition"), ZGKValueTypePosition},
      {QStringLiteral("CIAttributeTypeOffset"), ZGKValueTypePosition},
      {QStringLiteral("CIAttributeTypeRectangle"), ZGKValueTypeVector},
      {QStringLiteral("CIImage"), ZGKValueTypeImage},
      {QStringLiteral("NSNumber"), ZGKValueTypeScalar},
      {QStringLiteral("CIColor"), ZGKValueTypeColor},
      {QStringLiteral("NSString"), ZGKValueTypeString},
      {QStringLiteral("CIVector"), ZGKValueTypeVector},
  };
  return table;
}

}  // namespace

ZGKCIFilterNode::ZGKCIFilterNode() = default;
ZGKCIFilterNode::~ZGKCIFilterNode() = default;

// The type name wins over the class name. If it is not in the table, only a class of NSNumber
// rescues it, as a scalar; an unlisted type with class CIVector stays unknown.
int64_t ZGKCIFilterNode::valueTypeFromAttributeDescription(const Dictionary& attribute) {
  const QString type = attribute.get(kCIAttributeType).string();
  const QString cls = attribute.get(kCIAttributeClass).string();
  const QString key = !type.isEmpty() ? type : cls;
  if (key.isEmpty()) return ZGKValueTypeUnknown;
  auto found = attributeTypeTable().constFind(key);
  if (found != attributeTypeTable().constEnd()) return *found;
  return cls == QStringLiteral("NSNumber") ? ZGKValueTypeScalar : ZGKValueTypeUnknown;
}

void ZGKCIFilterNode::setFilterName(const QString& name) {
  m_filterName = name;
  m_filter = ZGKRegisteredFilterNamed(name);
  updateIO();
}

// The new lists are complete before the old ones are replaced, because inputForKey and
// outputForKey look among the present ports for ones to reuse. Without a filter both lists end up
// empty.
void ZGKCIFilterNode::updateIO() {
  ZGKInputList ins;
  ZGKOutputList outs;
  if (m_filter) {
    for (const QString& key : m_filter->inputKeys())
      if (auto input = inputForKey(key)) ins.push_back(std::move(input));
    for (const QString& key : m_filter->outputKeys())
      if (auto output = outputForKey(key)) outs.push_back(std::move(output));
  }
  replaceInputs(std::move(ins));
  replaceOutputs(std::move(outs));
}

Ref<ZGKInput> ZGKCIFilterNode::inputForKey(const QString& key) {
  DictionaryPtr attributes = m_filter ? m_filter->attributes() : nullptr;
  DictionaryPtr attribute = attributes ? attributes->get(key).dictionary() : nullptr;
  if (!attribute) return nullptr;
  const int64_t type = valueTypeFromAttributeDescription(*attribute);
  if (type == ZGKValueTypeUnknown) return nullptr;
  Ref<ZGKInput> input(inputWithName(key));
  if (!input) input = ZGKInput::createWithNode(this);
  input->setName(key);
  input->setValueType(type);
  // For other types the filter's present value becomes the port's default, on a reused port as
  // well; a nil value leaves the default alone.
  if (type != ZGKValueTypeImage) {
    Value current = m_filter->valueForKey(key);
    if (!current.isNil()) input->setDefaultValue(current);
  }
  // The slider range is preferred to the attribute's own limits, each end separately, so one may
  // come from the slider and the other from the plain limit.
  Value minimum = attribute->get(kCIAttributeSliderMin);
  input->setMinValue(minimum.isNil() ? attribute->get(kCIAttributeMin) : minimum);
  Value maximum = attribute->get(kCIAttributeSliderMax);
  input->setMaxValue(maximum.isNil() ? attribute->get(kCIAttributeMax) : maximum);
  return input;
}

Ref<ZGKOutput> ZGKCIFilterNode::outputForKey(const QString& key) {
  DictionaryPtr attributes = m_filter ? m_filter->attributes() : nullptr;
  DictionaryPtr attribute = attributes ? attributes->get(key).dictionary() : nullptr;
  int64_t type = attribute ? valueTypeFromAttributeDescription(*attribute) : ZGKValueTypeUnknown;
  if (type == ZGKValueTypeUnknown) {
    // The output image is accepted even without a usable description and typed as an image; other
    // such keys get no port.
    if (key != kCIOutputImageKey) return nullptr;
    type = ZGKValueTypeImage;
  }
  Ref<ZGKOutput> output(outputWithName(key));
  if (!output) output = ZGKOutput::createWithNode(this);
  output->setName(key);
  output->setValueType(type);
  return output;
}

void ZGKCIFilterNode::setBypass(bool bypass) {
  if (bypass == m_bypass) return;
  Ref<ZGKOutput> output(outputWithName(kCIOutputImageKey));
  // With no image output there is nobody to notify, so only the flag changes.
  if (!output) {
    m_bypass = bypass;
    return;
  }
  // The flag must change between the will and did calls, so that observers are told before and
  // after the output switches.
  output->valueWillChange();
  willChangeValueForKey(kCIOutputImageKey);
  m_bypass = bypass;
  didChangeValueForKey(kCIOutputImageKey);
  output->valueDidChange();
}

Value ZGKCIFilterNode::valueForOutput(ZGKOutput& output) {
  // Without an input image port, bypass has no effect and the filter runs as usual.
  if (m_bypass && output.name() == kCIOutputImageKey)
    if (ZGKInput* input = inputWithName(kCIInputImageKey)) return input->value();
  if (!m_filter) return {};
  // This reference and the copied input list keep both valid should pulling an input value change
  // the node.
  Ref<Filter> filter = m_filter;
  try {
    for (const auto& input : ZGKInputList(inputs())) {
      Value v = input->value();
      Value current = filter->valueForKey(input->name());
      // Writes only real differences. A change between nil and a value counts as one, so an input
      // that became nil clears the filter's old value.
      if (!v.isIdenticalTo(current) && !(v.isNil() == current.isNil() && v.isEqual(current)))
        filter->setValueForKey(v, input->name());
    }
    if (output.name() == kCIOutputImageKey) return Value(filter->outputImage());
    return filter->valueForKey(output.name());
  } catch (const std::exception&) {
    // A standard exception from an input or the filter yields nil; inputs already written stay in
    // the filter.
    return {};
  }
}

// Releases the filter's hold on the input image. The next evaluation sees nil there and sets the
// image again.
void ZGKCIFilterNode::purge() {
  ZGKNode::purge();
  if (m_filter) m_filter->setValueForKey(Value(), kCIInputImageKey);
}

void ZGKCIFilterNode::encodeWithCoder(Coder& coder) const {
  encodeNodeKeys(coder);
  // Only the name is stored for the filter; initWithCoder makes a new one from it.
  coder.encodeObjectForKey(m_filterName, QStringLiteral("filterName"));
  coder.encodeBoolForKey(m_bypass, QStringLiteral("bypass"));
}

Ref<Object> ZGKCIFilterNode::initWithCoder(Coder& coder) {
  decodeNodeKeys(coder);
  m_filterName = coder.decodeObjectForKey(QStringLiteral("filterName")).string();
  m_bypass = coder.decodeBoolForKey(QStringLiteral("bypass"));
  // Assigned directly rather than through setFilterName, so updateIO does not run and the ports
  // remain as decodeNodeKeys left them.
  m_filter = ZGKRegisteredFilterNamed(m_filterName);
  return Ref<Object>(this);
}

}  // namespace vg
