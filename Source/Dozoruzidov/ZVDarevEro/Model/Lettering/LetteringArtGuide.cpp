/*
 * Adds a font size to an art guide and carries it through property access, undo, coding and
 * copying, each time extending what the base class does.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Lettering/LetteringArtGuide.h"

#include "Platform/Foundation/Coder.h"

namespace vg {

VG_DEFINE_CLASS(LetteringArtGuide)

namespace {
const QString FontSizeKey = QStringLiteral("fontSize");
}

void LetteringArtGuide::describe(ClassBuilder<LetteringArtGuide>& b) {
  b.property("fontSize", &LetteringArtGuide::fontSize, &LetteringArtGuide::setFontSize);
}

QStringList LetteringArtGuide::undoableProperties() { return QStringList{FontSizeKey} + ArtGuide::undoableProperties(); }

void LetteringArtGuide::encodeWithCoder(Coder& coder) const {
  ArtGuide::encodeWithCoder(coder);
  coder.encodeFloatForKey(float(m_fontSize), FontSizeKey);
}

Ref<Object> LetteringArtGuide::initWithCoder(Coder& coder) {
  ArtGuide::initWithCoder(coder);
  // Without a stored value the font size keeps what it had before decoding.
  if (coder.containsValueForKey(FontSizeKey)) m_fontSize = coder.decodeFloatForKey(FontSizeKey);
  return Ref<Object>(this);
}

void LetteringArtGuide::copyFieldsTo(ArtGuide& target) const {
  ArtGuide::copyFieldsTo(target);
  // A target of another guide class still receives the base fields and merely goes without the
  // font size.
  if (auto* guide = dynamic_cast<LetteringArtGuide*>(&target)) guide->m_fontSize = m_fontSize;
}

}  // namespace vg
