// Fallback faces for characters a font cannot show (fontconfig's sorted matches).
#pragma once
#include "Platform/Graphics/Font.h"

namespace vg {

// Whether the character is one the font should show but has no glyph for
// (controls, separators and white space never need a fallback).
bool needsFallback(const Font& font, char32_t character);
// The first face fontconfig ranks for the font's family that has the character, at
// the font's size; none when no installed face has it.
Ref<Font> fallbackFontForCharacter(const Font& font, char32_t character);

}  // namespace vg
