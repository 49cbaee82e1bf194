/*
 * Applies the styles of a script fragment to captions and checks that bold, italic and underline
 * runs arrive while the family and characters stay those of the caption. One helper builds the
 * styled script text, another turns the fonts of the result into a readable string, and a table
 * pairs caption families and texts with the expected string. The fonts named here must be
 * installed.
 */
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVDarevEro/Model/Elements/Element.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDefaults.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/Caption.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/ScriptEditing/ZCKScriptFragment.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Text/AttributeNames.h"

using namespace vg;

namespace {

Ref<Font> face(const QString& family, const QString& style) { return Font::fontWithFamilyFaceSize(family, style, 12); }

// "plain bold italic both under double": each word but the first styled in the script.
Ref<AttributedString> scriptRuns() {
  const QString text = QStringLiteral("plain bold italic both under double");
  auto s = MutableAttributedString::withString(text, {{FontAttributeName, Value(face("Courier Prime", ""))}});
  // Finds a word by its first occurrence, so a styled word must not also appear earlier in the
  // text, even inside another word.
  auto word = [&](const char* w) { return Range{uint64_t(text.indexOf(QLatin1String(w))), uint64_t(qstrlen(w))}; };
  // The styled runs use another family than the base text and the captions, so a family copied
  // from the script would be noticed.
  s->addAttribute(FontAttributeName, Value(face("Nimbus Mono PS", "Bold")), word("bold"));
  s->addAttribute(FontAttributeName, Value(face("Nimbus Mono PS", "Italic")), word("italic"));
  s->addAttribute(FontAttributeName, Value(face("Nimbus Mono PS", "Bold Italic")), word("both"));
  s->addAttribute(UnderlineStyleAttributeName, Value(int(UnderlineStyleSingle)), word("under"));
  s->addAttribute(UnderlineStyleAttributeName, Value(int(UnderlineStyleDouble)), word("double"));
  return s;
}

// The bold and italic traits of the element's font over each word.
QString traitsByWord(const TextElement& element) {
  // Samples the font at the first character of a word. The start moves by the word length plus one
  // for the space, so "bold" is read at 6 and "italic" at 11.
  const Ref<MutableAttributedString> s = element.string();
  QStringList out;
  qsizetype start = 0;
  for (const QString& w : s->string().split(u' ')) {
    Ref<Font> f = s->attributeAtIndex(FontAttributeName, uint64_t(start)).asRef<Font>();
    out << w + QStringLiteral("=") + (f && f->isBold() ? QStringLiteral("B") : QString()) +
               (f && f->isItalic() ? QStringLiteral("I") : QString());
    start += w.size() + 1;
  }
  return out.join(u' ');
}

}  // namespace

TEST(ZCKScriptFragmentStyles, CarryBoldItalicAndSingleUnderlineOntoTheElement) {
  ASSERT_TRUE(face("Nimbus Mono PS", "Bold Italic"));
  struct Case {
    const char* name;
    QString family;
    QString elementText;
    QString expected;
  };
  // A single underline is expected as bold and a double one as nothing. Without a bold face,
  // "both" keeps just its italic. In the last case the italic run covers 11 to 16 but the text has
  // 14 characters, so the run is cut after "ita".
  const Case cases[] = {
      {"family with every face", "Comic Neue", "plain bold italic both under double",
       "plain= bold=B italic=I both=BI under=B double="},
      {"family without a bold face: italic replaces bold", "Courier Prime Code",
       "plain bold italic both under double", "plain= bold= italic=I both=I under= double="},
      {"element shorter than the fragment: runs are clipped", "Comic Neue", "plain bold ita",
       "plain= bold=B ita=I"},
  };
  // The same fragment serves the three cases, so applying it must not change it.
  Ref<ZCKScriptFragment> fragment = ZCKScriptFragment::scriptFragmentWithTextTypeSubtype(*scriptRuns(), 2, 999);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(face(c.family, ""));
    // The height of 20 is the baseline for the growth check at the end of the loop.
    auto caption = Element::create<Caption>({40, 20}, defaultStyleForType(QStringLiteral("Caption")).get());
    caption->setString(MutableAttributedString::withString(c.elementText, {{FontAttributeName, Value(face(c.family, ""))}}).get());
    applyStylesInFragment(*caption, *fragment);
    EXPECT_EQ(traitsByWord(*caption), c.expected);
    EXPECT_EQ(caption->string()->string(), c.elementText);
    Ref<Font> first = caption->string()->attributeAtIndex(FontAttributeName, 0).asRef<Font>();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->familyName(), c.family);  // families and sizes stay the element's
    EXPECT_GT(caption->frame().size.height, 20);  // grown to hold the wrapped text
  }
}
