// Converting a chain recipe into a graph.
#include "Dozoruzidov/ZVGraphKit/Catalogue/ZGKCIFilterNode.h"
#include "Dozoruzidov/ZVGraphKit/Graph/ZGKGraphIONode.h"
#include "Dozoruzidov/ZVGraphKit/Graph/ZGKGraphNode.h"
#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKValues.h"
#include "Platform/Imaging/Filter.h"

namespace vg {

namespace {

// A recipe value converted by the input's value type; none when it does not convert.
Value convertRecipeValue(const Value& value, int64_t type) {
  // Position, vector and colour values are parsed from text only; a value of another kind gives
  // none. Types not listed, images among them, also give none, and the caller then leaves the
  // input's default alone.
  switch (type) {
    case ZGKValueTypeBool: return value.toBool();
    case ZGKValueTypeInteger: return value.toInt();
    case ZGKValueTypeScalar: return value.toDouble();
    case ZGKValueTypeString: return value;
    case ZGKValueTypePosition:
    case ZGKValueTypeVector: return value.isString() ? ZGKVectorValueFromString(value.string()) : Value();
    case ZGKValueTypeColor: return value.isString() ? ZGKColorValueFromString(value.string()) : Value();
    default: return {};
  }
}

}  // namespace

// For "CIName" with the preference set, "ZVCIName" is tried first and "CIName" second. Without it
// the order is reversed. A name that does not begin with "CI" is looked up only as it stands.
QString ZGKGraphNode::filterNameForName(const QString& name, bool prefersZVFilters) {
  const bool ci = name.startsWith(QStringLiteral("CI"));
  const QString zv = QStringLiteral("ZV") + name;
  if (prefersZVFilters && ci && Filter::isRegistered(zv)) return zv;
  if (Filter::isRegistered(name)) return name;
  if (ci && Filter::isRegistered(zv)) return zv;
  return {};
}

Ref<ZGKGraphNode> ZGKGraphNode::graphNodeWithFilterChainDescription(const Dictionary& description) {
  auto graph = make<ZGKGraphNode>();
  const bool prefersZV = description.get(QStringLiteral("prefersZVFilters")).toBool();
  double x = 200, y = 100;
  Ref<ZGKOutput> previousImage;
  if (auto filters = description.get(QStringLiteral("Filters")).array()) {
    for (const Value& item : *filters) {
      DictionaryPtr entry = item.dictionary();
      if (!entry) continue;
      const QString resolved = filterNameForName(entry->get(QStringLiteral("CIAttributeFilterName")).string(), prefersZV);
      // A filter that does not resolve is left out, and the next one connects to the last filter
      // that did.
      if (resolved.isEmpty()) continue;
      auto node = make<ZGKCIFilterNode>();
      if (auto options = entry->get(QStringLiteral("ImageOptions")).dictionary())
        if (options->get(QStringLiteral("dontUse")).toBool()) node->setBypass(true);
      node->setLocation({x, y});
      node->setFilterName(resolved);
      x += 200;
      y -= 15;
      // The loop runs over a copy of the list, so a change to the node's ports while defaults are
      // set cannot invalidate it.
      for (const auto& input : ZGKInputList(node->inputs())) {
        if (input->name().isEmpty()) continue;
        const Value* recipeValue = entry->find(input->name());
        if (!recipeValue) continue;
        Value converted = convertRecipeValue(*recipeValue, input->valueType());
        if (!converted.isNil()) input->setDefaultValue(converted);
      }
      graph->addSubNode(node);
      // The first filter has no predecessor, and a filter without an image input stays
      // unconnected.
      if (previousImage)
        if (ZGKInput* imageInput = node->inputWithName(kCIInputImageKey)) imageInput->connectToOutput(previousImage.get());
      // This becomes null when the filter has no image output, which leaves the following filter's
      // image input open.
      previousImage = Ref<ZGKOutput>(node->outputWithName(kCIOutputImageKey));
    }
  }
  // Takes back the last step of the loop. Three filters stand at (200,100), (400,85) and (600,70)
  // and leave x at 800 and y at 55; adding 15 puts the output node at (800,70), level with the
  // last filter.
  y += 15;
  double m = 100;
  if (graph->countOfSubNodes() > 0) {
    Ref<ZGKNode> first(graph->subNodeAtIndex(0));
    // Both ends are fetched before the boundary nodes are added, because those are appended and
    // would otherwise become the last sub-node.
    Ref<ZGKNode> last(graph->subNodeAtIndex(graph->countOfSubNodes() - 1));
    if (ZGKInput* firstImage = first->inputWithName(kCIInputImageKey)) {
      auto io = ZGKGraphIONode::createWithValueType(firstImage->valueType());
      io->setLocation({0, 100});
      graph->addSubNode(io);
      firstImage->connectToOutput(io->output());
      io->input()->setName(kCIInputImageKey);
      graph->publishInput(*io->input());
      // The image node already stands at height 100, so parameter nodes start below it at 25, then
      // -50, then -125. Without an image node they start at 100.
      m = 25;
    }
    if (ZGKOutput* lastImage = last->outputWithName(kCIOutputImageKey)) {
      auto io = ZGKGraphIONode::createWithValueType(lastImage->valueType());
      io->setLocation({x, y});
      graph->addSubNode(io);
      io->input()->connectToOutput(lastImage);
      io->output()->setName(kCIOutputImageKey);
      graph->publishOutput(*io->output());
    }
  }
  if (auto parameters = description.get(QStringLiteral("Parameters")).dictionary()) {
    for (const auto& [key, target] : *parameters) {
      // A target is a sub-node index and an input name, as in "0.inputRadius". Text with no dot or
      // with more than one is skipped.
      const QStringList parts = target.string().split(u'.');
      if (parts.size() != 2) continue;
      bool ok = false;
      const qlonglong index = parts[0].toLongLong(&ok);
      // The sign is tested before the cast, since a negative index would turn into a huge unsigned
      // one.
      if (!ok || index < 0 || size_t(index) >= graph->countOfSubNodes()) continue;
      ZGKInput* input = graph->subNodeAtIndex(size_t(index))->inputWithName(parts[1]);
      if (!input) continue;
      auto io = ZGKGraphIONode::createWithValueType(input->valueType());
      io->setLocation({0, m});
      io->input()->setName(key);
      graph->addSubNode(io);
      input->connectToOutput(io->output());
      m -= 75;
      graph->publishInput(*io->input());
    }
  }
  // Boundary nodes are added only around existing filters, so an empty list means that no filter
  // resolved.
  return graph->countOfSubNodes() > 0 ? graph : nullptr;
}

}  // namespace vg
