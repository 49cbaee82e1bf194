/*
 * Holds the process-wide table of transformers by name; it is never destroyed, a later
 * registration replaces an earlier one, and an unknown name answers null.
 */
#include "Platform/Foundation/Bindings/ValueTransformer.h"

#include <QHash>

namespace vg {

VG_DEFINE_CLASS(ValueTransformer)

namespace {
QHash<QString, Ref<ValueTransformer>>& registry() {
  static auto* transformers = new QHash<QString, Ref<ValueTransformer>>;
  return *transformers;
}
}  // namespace

void ValueTransformer::setValueTransformerForName(const Ref<ValueTransformer>& transformer, const QString& name) {
  if (transformer) registry().insert(name, transformer);
  else registry().remove(name);
}

Ref<ValueTransformer> ValueTransformer::valueTransformerForName(const QString& name) {
  return registry().value(name);
}

}  // namespace vg
