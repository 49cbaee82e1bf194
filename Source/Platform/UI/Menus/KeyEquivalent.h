// Key equivalents as Qt key sequences, for showing them beside menu items.
#pragma once
#include <QKeySequence>
#include <QString>

namespace vg {

QKeySequence keySequenceForKeyEquivalent(const QString& key, uint64_t modifierMask);

}  // namespace vg
