// Helpers of the text element tests: a text style, fonts and texts, a page that
// answers page numbers, a comic that may be opening, and key-value recorders.
#pragma once
#include <QStringList>

#include "../ModelTestSupport.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDefaults.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleValues.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/TextElement.h"
#include "Platform/Foundation/Class.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/AttributedString.h"
#include "Platform/Text/ParagraphStyle.h"

namespace vg::test {

inline Ref<Font> textFont(double size, const QString& face = QString()) {
  return Font::fontWithFamilyFaceSize(QStringLiteral("DejaVu Sans"), face, size);
}

// A style with the fragments a text element reads, its font at the given size.
inline Ref<StyleDef> textStyle(double fontSize = 12) {
  auto style = StyleDef::createWithName(StyleNameDefault);
  for (const QString& fragment : {StyleFragmentFont, StyleFragmentText, StyleFragmentStroke, StyleFragmentShape,
                                  StyleFragmentFill, StyleFragmentDecorativeCaps})
    setDefaultValuesInStyleForFragment(*style, fragment);
  style->changeValueForKey(Value(textFont(fontSize)), StyleFontFont);
  return style;
}

// Text with a font, black colour and a default paragraph style on every character.
inline Ref<MutableAttributedString> styledText(const QString& text, double fontSize = 12) {
  return MutableAttributedString::withString(text, {{FontAttributeName, Value(textFont(fontSize))},
                                                    {ForegroundColorAttributeName, styleColorNamed("black")},
                                                    {ParagraphStyleAttributeName, Value(ParagraphStyle::defaultParagraphStyle())}});
}

// A text element of the size at the centre, with the text.
inline Ref<TextElement> makeTextElement(Size size, Point center, const QString& text, double fontSize = 12,
                                        Ref<StyleDef> style = nullptr) {
  auto e = TextElement::create<TextElement>(size, style ? style.get() : textStyle(fontSize).get());
  e->moveToPoint(center);
  e->setString(styledText(text, fontSize).get());
  return e;
}

// A page that knows its number and a comic that knows its pages and whether it is opening.
class NumberedPage : public Page {
  VG_OBJECT(NumberedPage, Page)
 public:
  int number = 0;
  int currentPageNumber() const { return number; }
  static void describe(ClassBuilder<NumberedPage>& b) { b.property("currentPageNumber", &NumberedPage::currentPageNumber); }
};

class OpeningComic : public RecordingComic {
  VG_OBJECT(OpeningComic, ComicBase)
 public:
  bool opening = false;
  Date openedAt = Date::fromUnix(1.7e9);
  int pageCount = 0;
  bool isOpening() const { return opening; }
  Value openingDate() const { return Value(openedAt); }
  int numberOfPages() const { return pageCount; }
  static void describe(ClassBuilder<OpeningComic>& b) {
    b.property("isOpening", &OpeningComic::isOpening)
        .property("openingDate", &OpeningComic::openingDate)
        .property("numberOfPages", &OpeningComic::numberOfPages);
  }
};

// A comic whose undo manager does not redo.
class NoRedoComic : public RecordingComic {
  VG_OBJECT(NoRedoComic, ComicBase)
 public:
  bool redoSupported() const { return false; }
  static void describe(ClassBuilder<NoRedoComic>& b) { b.property("redoSupported", &NoRedoComic::redoSupported); }
};

// Records the key paths it is told of, in order.
class KeyRecorder : public Object {
 public:
  QStringList keys;
  void observeValueForKeyPath(const QString& keyPath, Object*, const Change& change, void*) override {
    if (!change.isPrior) keys.append(keyPath);
  }
};

}  // namespace vg::test
