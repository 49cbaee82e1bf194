/*
 * Creates each selection marker on first use and never frees it, so its address can serve as its
 * identity for the whole run.
 */
#include "Platform/Foundation/Bindings/SelectionMarkers.h"

namespace vg {

VG_DEFINE_CLASS(SelectionMarker)

namespace {
// Made once and kept for the life of the process.
const Value& marker(const char* name) {
  return *new Value(make<SelectionMarker>(QString::fromUtf8(name)));
}
}  // namespace

const Value& noSelectionMarker() {
  static const Value& m = marker("NSNoSelectionMarker");
  return m;
}

const Value& multipleValuesMarker() {
  static const Value& m = marker("NSMultipleValuesMarker");
  return m;
}

const Value& notApplicableMarker() {
  static const Value& m = marker("NSNotApplicableMarker");
  return m;
}

// A value that carries no object is turned down before any marker is compared.
bool isSelectionMarker(const Value& value) {
  Object* o = value.object();
  return o && (o == noSelectionMarker().object() || o == multipleValuesMarker().object() ||
               o == notApplicableMarker().object());
}

}  // namespace vg
