/*
 * Keeps a node's ordered inputs and outputs, finds them by name or position, and turns a change of
 * an input into key notices for that input and for the node's outputs. Values are pulled: an
 * output asks its node's valueForOutput, which subclasses can override. Changes are pushed:
 * inputWillChange and inputDidChange pass the notice on to the outputs, which carry it downstream.
 * Lookups, notices and encoding go through the virtual inputs() and outputs(), so overriding those
 * changes which ports they see.
 */
#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKNode.h"

#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKDepthGuard.h"
#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKInputProxy.h"
#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKOutputProxy.h"
#include "Platform/Foundation/Coder.h"

namespace vg {

VG_DEFINE_CLASS(ZGKNode)

namespace {

// Matches by identity, not by name, so two ports with equal names stay distinct.
template <class List, class Port>
std::optional<size_t> indexOfPort(const List& list, const Port* port) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == port) return i;
  return std::nullopt;
}

// An exact name wins over a position, and an empty name finds the first unnamed port. The pointer
// returned is borrowed from the list and holds no reference.
template <class List>
auto* portWithName(const List& list, const QString& name, const QString& positionalPrefix) {
  for (const auto& port : list)
    if (port->name() == name) return port.get();
  if (name.startsWith(positionalPrefix)) {
    bool ok = false;
    qulonglong i = QStringView(name).mid(positionalPrefix.size()).toULongLong(&ok);
    // Rebuilding the name accepts only the canonical spelling. With three inputs, "inputNumber2"
    // gives the one at index 2, while "inputNumber02" also parses as 2 but rebuilds to
    // "inputNumber2" and is rejected, as is "inputNumber3" for being out of range.
    if (ok && i < list.size() && name == positionalPrefix + QString::number(i)) return list[i].get();
  }
  // The cast gives this return the same pointer type as the others, which the deduced return type
  // requires. The list.front() inside decltype is not evaluated, so an empty list is fine.
  return static_cast<decltype(list.front().get())>(nullptr);
}

// With the prefix "input", "inputRadius" becomes "Radius", but a name that is just "input" stays
// whole rather than becoming empty.
std::optional<QString> displayNameWithoutPrefix(const QString& name, const QString& prefix) {
  if (name != prefix && name.startsWith(prefix)) return name.mid(prefix.size());
  return name;
}

const QString InputNumberPrefix = QStringLiteral("inputNumber");
const QString OutputNumberPrefix = QStringLiteral("outputNumber");

}  // namespace

ZGKNode::ZGKNode() = default;
ZGKNode::~ZGKNode() = default;

// Inputs missing from the new list are first unpublished from the nodes that own their proxies,
// while this node still lists them. The local copy keeps the loop valid if unpublishing alters the
// node's own list, and the extra reference keeps the node alive throughout.
void ZGKNode::replaceInputs(ZGKInputList inputs) {
  Ref<ZGKNode> keep(this);
  ZGKInputList current = this->inputs();
  for (auto& old : current) {
    if (indexOfPort(inputs, old.get())) continue;
    if (auto p = old->proxy())
      if (auto owner = p->node()) owner->unpublishInput(*p);
  }
  for (auto& input : inputs) inputWillChange(*input);
  // Passed as a copy, not moved, because the loop below still needs the list.
  updateInputs(inputs);
  for (auto& input : inputs) inputDidChange(*input);
}

// Unpublishes dropped outputs as replaceInputs does for inputs, but sends no change notices
// itself, so the list can be moved at the end.
void ZGKNode::replaceOutputs(ZGKOutputList outputs) {
  Ref<ZGKNode> keep(this);
  ZGKOutputList current = this->outputs();
  for (auto& old : current) {
    if (indexOfPort(outputs, old.get())) continue;
    if (auto p = old->proxy())
      if (auto owner = p->node()) owner->unpublishOutput(*p);
  }
  updateOutputs(std::move(outputs));
}

ZGKInput* ZGKNode::inputWithName(const QString& name) const {
  return portWithName(inputs(), name, InputNumberPrefix);
}

ZGKOutput* ZGKNode::outputWithName(const QString& name) const {
  return portWithName(outputs(), name, OutputNumberPrefix);
}

QString ZGKNode::defaultInputNameForIndex(size_t i) { return InputNumberPrefix + QString::number(i); }
QString ZGKNode::defaultOutputNameForIndex(size_t i) { return OutputNumberPrefix + QString::number(i); }

// The inner output is read through value(), so its cache is used. An output that is not a proxy,
// or whose inner output is gone, gives an empty value.
Value ZGKNode::valueForOutput(ZGKOutput& output) {
  if (auto* p = dynamic_cast<ZGKOutputProxy*>(&output))
    if (auto inner = p->output()) return inner->value();
  return {};
}

Value ZGKNode::valueForOutputNamed(const QString& name) {
  ZGKOutput* output = outputWithName(name);
  if (!output) return {};
  Ref<ZGKOutput> keep(output);
  // The output's own node does the computing, which need not be this one when outputs() is
  // overridden. The reference above keeps the output alive meanwhile.
  auto owner = output->node();
  return owner ? owner->valueForOutput(*output) : Value();
}

// Changes the default even while the input is connected; an unknown name is ignored.
void ZGKNode::setValueForInputNamed(const Value& value, const QString& name) {
  if (ZGKInput* input = inputWithName(name)) input->setDefaultValue(value);
}

Value ZGKNode::valueForOutputAtIndex(size_t i) {
  if (i >= outputs().size()) return {};
  Ref<ZGKOutput> output = outputs()[i];
  return valueForOutput(*output);
}

Value ZGKNode::valueForInputAtIndex(size_t i) const {
  return i < inputs().size() ? inputs()[i]->value() : Value();
}

std::optional<QString> ZGKNode::displayNameForInputAtIndex(size_t i) const {
  if (i >= inputs().size()) return std::nullopt;
  QString name = inputs()[i]->name();
  // An unnamed port falls back to its positional name before the prefix is cut, so the first
  // unnamed input shows as "Number0".
  if (name.isEmpty()) name = defaultInputNameForIndex(i);
  return displayNameWithoutPrefix(name, QStringLiteral("input"));
}

std::optional<QString> ZGKNode::displayNameForOutputAtIndex(size_t i) const {
  if (i >= outputs().size()) return std::nullopt;
  QString name = outputs()[i]->name();
  if (name.isEmpty()) name = defaultOutputNameForIndex(i);
  return displayNameWithoutPrefix(name, QStringLiteral("output"));
}

// An input hides an output of the same name. The const_cast is needed because computing an output
// is not a const operation.
Value ZGKNode::valueForUndefinedKey(const QString& key) const {
  if (ZGKInput* input = inputWithName(key)) return input->value();
  if (outputWithName(key)) return const_cast<ZGKNode*>(this)->valueForOutputNamed(key);
  return {};
}

void ZGKNode::setValueForUndefinedKey(const Value& value, const QString& key) {
  if (ZGKInput* input = inputWithName(key)) return input->setDefaultValue(value);
  Object::setValueForUndefinedKey(value, key);
}

// The base only passes the request outward: if the port is itself published through a proxy, the
// proxy's node is asked to unpublish that proxy. Removing a port from a list is left to overrides.
void ZGKNode::unpublishInput(ZGKInput& input) {
  if (auto p = input.proxy())
    if (auto owner = p->node()) owner->unpublishInput(*p);
}

void ZGKNode::unpublishOutput(ZGKOutput& output) {
  if (auto p = output.proxy())
    if (auto owner = p->node()) owner->unpublishOutput(*p);
}

// Announces the input under its positional key and its name, then every output, since any of them
// may depend on it. An input not in the list is ignored.
void ZGKNode::inputWillChange(ZGKInput& input) {
  auto k = indexOfPort(inputs(), &input);
  if (!k) return;
  const QString positional = defaultInputNameForIndex(*k);
  willChangeValueForKey(positional);
  if (!input.name().isEmpty() && input.name() != positional) willChangeValueForKey(input.name());
  ZGKOutputList outs = outputs();
  for (size_t i = 0; i < outs.size(); ++i) {
    const QString outPositional = defaultOutputNameForIndex(i);
    // The two tests keep this loop from announcing a key twice for one output: one named
    // "outputNumber1" at index 1 is announced by name only, and an unnamed one by position only.
    if (outs[i]->name() != outPositional) willChangeValueForKey(outPositional);
    if (!outs[i]->name().isEmpty()) willChangeValueForKey(outs[i]->name());
    outs[i]->valueWillChange();
  }
}

void ZGKNode::inputDidChange(ZGKInput& input) {
  auto k = indexOfPort(inputs(), &input);
  if (!k) return;
  ZGKOutputList outs = outputs();
  // Outputs are walked backwards, with each output's steps reversed too, so their notices close in
  // the opposite order to that in which inputWillChange opened them, before the input's own keys.
  for (size_t i = outs.size(); i-- > 0;) {
    outs[i]->valueDidChange();
    if (!outs[i]->name().isEmpty()) didChangeValueForKey(outs[i]->name());
    const QString outPositional = defaultOutputNameForIndex(i);
    if (outs[i]->name() != outPositional) didChangeValueForKey(outPositional);
  }
  const QString positional = defaultInputNameForIndex(*k);
  didChangeValueForKey(positional);
  if (!input.name().isEmpty() && input.name() != positional) didChangeValueForKey(input.name());
}

// Called by the output itself from valueWillChange, so a change that starts at the output also
// reaches observers of the node's keys.
void ZGKNode::outputWillChange(ZGKOutput& output) {
  auto k = indexOfPort(outputs(), &output);
  if (!k) return;
  const QString positional = defaultOutputNameForIndex(*k);
  if (output.name() != positional) willChangeValueForKey(positional);
  if (!output.name().isEmpty()) willChangeValueForKey(output.name());
}

void ZGKNode::outputDidChange(ZGKOutput& output) {
  auto k = indexOfPort(outputs(), &output);
  if (!k) return;
  const QString positional = defaultOutputNameForIndex(*k);
  if (!output.name().isEmpty()) didChangeValueForKey(output.name());
  if (output.name() != positional) didChangeValueForKey(positional);
}

void ZGKNode::purge() {
  // Stops the descent once purges nest too deep, since a port's purge may lead to further nodes.
  ZGKDepthGuard guard;
  if (!guard.ok()) return;
  for (const auto& input : inputs()) input->purge();
  for (const auto& output : outputs()) output->purge();
}

QString ZGKNode::description() const {
  QString shown = displayName();
  QString text = QStringLiteral("name: %1 {\n").arg(shown.isEmpty() ? objectClass().name() : shown);
  auto list = [](const auto& ports) {
    QStringList items;
    for (const auto& port : ports) items << port->description();
    return QStringLiteral("(\n    %1\n)\n").arg(items.join(QStringLiteral(",\n    ")));
  };
  text += inputs().empty() ? QStringLiteral("no inputs\n") : QStringLiteral("inputs: \n") + list(inputs());
  text += outputs().empty() ? QStringLiteral("no outputs\n") : QStringLiteral("outputs: \n") + list(outputs());
  return text + QStringLiteral("}\n");
}

// "ZGKBlurNode" gives "Blur"; "ZGKNode" loses both parts and gives an empty string.
QString ZGKNode::typeOfClass(const Class& cls) {
  QString name = cls.name();
  if (name.startsWith(QStringLiteral("ZGK"))) name.remove(0, 3);
  if (name.endsWith(QStringLiteral("Node"))) name.chop(4);
  return name;
}

ZGKInput* ZGKNode::addInput(const QString& name, int64_t type, const Value& defaultValue) {
  auto input = ZGKInput::createWithNode(this, name, type);
  // Set before the input joins m_inputs, so a notice raised here finds no index in inputWillChange
  // and announces nothing.
  if (!defaultValue.isNil()) input->setDefaultValue(defaultValue);
  m_inputs.push_back(input);
  return input.get();
}

ZGKOutput* ZGKNode::addOutput(const QString& name, int64_t type) {
  m_outputs.push_back(ZGKOutput::createWithNode(this, name, type));
  return m_outputs.back().get();
}

void ZGKNode::encodeNodeKeys(Coder& coder) const {
  coder.encodeObjectForKey(m_name, QStringLiteral("name"));
  coder.encodePointForKey(m_location, QStringLiteral("location"));
  ValueArray outs, ins;
  for (const auto& output : outputs()) outs.emplace_back(output);
  for (const auto& input : inputs()) ins.emplace_back(input);
  coder.encodeObjectForKey(Value(makeArray(std::move(outs))), QStringLiteral("outputs"));
  coder.encodeObjectForKey(Value(makeArray(std::move(ins))), QStringLiteral("inputs"));
}

void ZGKNode::decodeNodeKeys(Coder& coder) {
  if (coder.containsValueForKey(QStringLiteral("name")))
    m_name = coder.decodeObjectForKey(QStringLiteral("name")).string();
  // A missing location decodes to the origin, not to the {-1, -1} a new node starts with.
  m_location = coder.containsValueForKey(QStringLiteral("location"))
                   ? coder.decodePointForKey(QStringLiteral("location"))
                   : Point{0, 0};
  // Entries that are not inputs are skipped. The decoded list replaces the ports already present,
  // so an archive without one leaves the base node with no inputs.
  ZGKInputList ins;
  if (auto list = coder.decodeObjectForKey(QStringLiteral("inputs")).array())
    for (const Value& v : *list)
      if (auto input = v.asRef<ZGKInput>()) ins.push_back(input);
  // Ports learn their node before the list is installed, so an updateInputs override already finds
  // them attached.
  for (auto& input : ins) input->setNode(this);
  updateInputs(std::move(ins));
  ZGKOutputList outs;
  if (auto list = coder.decodeObjectForKey(QStringLiteral("outputs")).array())
    for (const Value& v : *list)
      if (auto output = v.asRef<ZGKOutput>()) outs.push_back(output);
  for (auto& output : outs) output->setNode(this);
  updateOutputs(std::move(outs));
}

void ZGKNode::encodeWithCoder(Coder& coder) const { encodeNodeKeys(coder); }

Ref<Object> ZGKNode::initWithCoder(Coder& coder) {
  decodeNodeKeys(coder);
  return Ref<Object>(this);
}

}  // namespace vg
