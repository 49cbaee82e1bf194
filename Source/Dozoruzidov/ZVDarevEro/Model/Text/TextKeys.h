// Interned names of the text elements' observable keys and archive keys.
#pragma once
#include <QString>

namespace vg::TextKey {

extern const QString string, textOffset, textXOffset, textYOffset, wrapText, textAlignment, lineSpacing, margin, frame,
    textIsBeingEdited, thread;

}  // namespace vg::TextKey
