// Font changes from the toolbar's and the Format menu's items and from the font panel,
// over the unlocked selected elements.
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/ZCKDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Lettering/Lettering.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/TextElement.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVFontAssistant.h"
#include "Platform/Graphics/Font.h"

namespace vg {

// The two size actions are left to each element. Any other action depends on `convert`, and
// without one the elements stay as they are.
void ZCKDocumentViewController::changeFont(int fontAction, const Element::FontConversion& convert) {
  for (Element* element : unlockedSelectedElements()) {
    if (fontAction == ZCKSizeUpFontAction) {
      element->makeFontBigger();
    } else if (fontAction == ZCKSizeDownFontAction) {
      element->makeFontSmaller();
    } else if (!convert) {
      continue;
    } else if (auto* text = dynamic_cast<TextElement*>(element)) {
      // Text holds a whole font under its style key, so the converted value replaces it directly.
      // With no font there, nothing is written.
      if (Value font = text->valueForKey(StyleFontFont)) text->setValueForKey(convert(font), StyleFontFont);
      text->expandToFitUsingSelectedFont();
    } else if (auto* lettering = dynamic_cast<Lettering*>(element)) {
      Ref<Font> font = lettering->font();
      Value converted = font ? convert(Value(font.get())) : Value();
      const Font* chosen = converted.as<Font>();
      // Skips lettering that has no font, or whose conversion gave none, and goes on with the next
      // element.
      if (!chosen) continue;
      // Lettering takes a family and a style name instead of a font, so the size of the converted
      // font is not carried over.
      lettering->setSelectedFontFamily(Value(chosen->familyName()));
      lettering->setSelectedFontStyle(Value(ZVFontAssistant::sharedFontAssistant().localizedStyleNameOfFont(*chosen)));
    }
  }
}

std::vector<Element*> ZCKDocumentViewController::selectedElementsWithFonts() const {
  std::vector<Element*> found;
  // Elements without a valid font family are left out, so toggleFontAspect() does not meet them.
  for (Element* element : unlockedSelectedElements())
    if (element->fontFamilyValid()) found.push_back(element);
  return found;
}

void ZCKDocumentViewController::toggleFontAspect(int aspect) {
  const std::vector<Element*> elements = selectedElementsWithFonts();
  if (elements.empty()) return;
  // The first element decides for the whole selection, so a mixed one ends up uniform: if the
  // first is bold and the second plain, both become plain.
  const bool on = !elements.front()->valueForFontAspect(aspect).toBool();
  for (Element* element : elements) element->setValueForFontAspect(Value(on), aspect);
}

}  // namespace vg
