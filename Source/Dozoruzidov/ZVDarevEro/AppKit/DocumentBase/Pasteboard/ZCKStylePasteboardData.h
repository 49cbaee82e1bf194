// What the style pasteboard carries: a copied style (in the document's own archive
// format, which keeps its colours), the element type it styles and the document it was
// copied from, in one keyed-archive dictionary of strings and data.
#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

#include "Platform/Foundation/Runtime.h"

namespace vg {

class StyleDef;

struct ZCKPastedStyle {
  QString source;       // the identifier of the copying document
  QString type;         // the element type the style is for
  Ref<StyleDef> style;  // none when the data holds no style
};

// The pasteboard data of a copied style; empty when the style cannot be archived.
QByteArray zckStylePasteboardData(const QString& source, const QString& type, StyleDef* style);
// The entries of style pasteboard data; none for empty data or anything but a
// dictionary of strings and data.
std::optional<ZCKPastedStyle> zckPastedStyleFromData(const QByteArray& data);

}  // namespace vg
