#include <gtest/gtest.h>

#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/FontManager.h"
#include "Platform/Text/ParagraphStyle.h"
#include "Platform/Text/RichText.h"

using namespace vg;

namespace {

Font* fontAt(const AttributedString& text, size_t index) { return text.attributesAtIndex(index).get(FontAttributeName).as<Font>(); }

RGBAColor colorAt(const AttributedString& text, size_t index) {
  auto* color = text.attributesAtIndex(index).get(ForegroundColorAttributeName).as<Color>();
  return color ? color->rgba() : RGBAColor{-1, -1, -1, -1};
}

}  // namespace

TEST(RichText, ReadsWhatAMacTextEditorWrites) {
  const QByteArray rtf = R"({\rtf1\ansi\ansicpg1252\cocoartf2639
\cocoatextscaling0\cocoaplatform0{\fonttbl\f0\fswiss\fcharset0 Helvetica;\f1\fnil\fcharset0 Comic Neue;}
{\colortbl;\red255\green255\blue255;\red251\green2\blue7;}
{\*\expandedcolortbl;;\csgenericrgb\c100000\c0\c0;}
\paperw11900\paperh16840\margl1440\margr1440\vieww11520\viewkind0
\pard\tx566\tx1133\pardirnatural\partightenfactor0

\f1\fs36 \cf0 Plain 
\b bold
\b0  and \i italic\i0 \
\cf2 caf\'e9 \'93q\'94 \uc0\u8212 \{x\}\\}
)";
  QString error;
  Ref<MutableAttributedString> text = attributedStringFromRTF(rtf, &error);
  ASSERT_TRUE(text) << error.toStdString();
  EXPECT_EQ(text->string().toStdString(), "Plain bold and italic\ncafé “q” —{x}\\");  // the space after \\u8212 ends the word
  EXPECT_EQ(fontAt(*text, 0)->familyName(), QStringLiteral("Comic Neue"));
  EXPECT_EQ(fontAt(*text, 0)->pointSize(), 18);
  EXPECT_FALSE(fontAt(*text, 0)->isBold());
  EXPECT_TRUE(fontAt(*text, 6)->isBold());
  EXPECT_FALSE(fontAt(*text, 11)->isBold());
  EXPECT_TRUE(fontAt(*text, 15)->isItalic());
  EXPECT_EQ(colorAt(*text, 0).red, -1);  // \cf0 is the automatic colour
  const size_t cafe = size_t(text->string().indexOf("caf"));
  EXPECT_NEAR(colorAt(*text, cafe).red, 251 / 255.0, 1e-6);
  EXPECT_NEAR(colorAt(*text, cafe).green, 2 / 255.0, 1e-6);
}

TEST(RichText, ReadsWhatAnOfficeSuiteWritesAndSkipsWhatItDoesNotKnow) {
  const QByteArray rtf = R"({\rtf1\ansi\deff3\adeflang1025
{\fonttbl{\f0\froman\fprq2\fcharset0 Times New Roman;}{\f1\fswiss\fprq2\fcharset0{\*\panose 020b0604020202020204}Comic Neue;}}
{\colortbl;\red0\green0\blue0;\red0\green0\blue255;}
{\stylesheet{\s0\snext0\ql\nowidctlpar\hyphpar0\ltrpar\cf0 Default Paragraph Style;}}
{\*\generator LibreOffice/7.4.7.2$Linux_X86_64 LibreOffice_project/40$Build-2}{\info{\title secret}{\creatim\yr2024}}
\deftab709\viewscale100
{\*\pgdsctbl{\pgdsc0\pgdscuse451\pgwsxn11906 Default;}}
\pard\plain \s0\ql\f1\fs28\cf2\u1055\'3f\u1088\'3fi {\*\unknowndest more secret} {\b\frobnicate42 B}\par
\pard\plain \s0\ql\f1\fs28\uc2\u1088\'3f\'3f{\unknownword World}\tab\line end\par
})";
  Ref<MutableAttributedString> text = attributedStringFromRTF(rtf);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->string().toStdString(), "Прi  B\nрWorld\t\u2028end\n");
  EXPECT_EQ(fontAt(*text, 0)->familyName(), QStringLiteral("Comic Neue"));
  EXPECT_EQ(fontAt(*text, 0)->pointSize(), 14);
  EXPECT_TRUE(fontAt(*text, 5)->isBold());
  EXPECT_FALSE(fontAt(*text, 3)->isBold());
  EXPECT_NEAR(colorAt(*text, 0).blue, 1, 1e-6);
  EXPECT_EQ(colorAt(*text, 7).red, -1);  // \plain resets the colour
}

TEST(RichText, WrittenTextReadsBack) {
  FontManager& manager = FontManager::shared();
  Ref<Font> boldItalic = manager.fontWithFamily("Comic Neue", BoldFontMask | ItalicFontMask, 9, 18);
  Ref<Font> plain = manager.fontWithFamily("Courier Prime", 0, 5, 11.5);
  ASSERT_TRUE(boldItalic && plain);
  Attributes first, second;
  first.set(FontAttributeName, boldItalic);
  first.set(ForegroundColorAttributeName, Color::deviceRGB(1, 0, 0));
  second.set(FontAttributeName, plain);
  Ref<MutableAttributedString> text = MutableAttributedString::withString(QString::fromUtf8("{a}\\b\tc\nnext é — 😀; "), first);
  text->appendAttributedString(*AttributedString::withString("second; run", second));
  QByteArray rtf = rtfFromAttributedString(*text);
  Ref<MutableAttributedString> back = attributedStringFromRTF(rtf);
  ASSERT_TRUE(back) << rtf.toStdString();
  EXPECT_EQ(back->string(), text->string()) << rtf.toStdString();
  EXPECT_EQ(back->runCount(), 2u);
  EXPECT_EQ(fontAt(*back, 0)->familyName(), QStringLiteral("Comic Neue"));
  EXPECT_TRUE(fontAt(*back, 0)->isBold() && fontAt(*back, 0)->isItalic());
  EXPECT_EQ(fontAt(*back, 0)->pointSize(), 18);
  EXPECT_EQ(colorAt(*back, 0).red, 1);
  const size_t secondRun = size_t(text->string().indexOf("second"));
  EXPECT_EQ(fontAt(*back, secondRun)->familyName(), QStringLiteral("Courier Prime"));
  EXPECT_FALSE(fontAt(*back, secondRun)->isBold());
  EXPECT_EQ(fontAt(*back, secondRun)->pointSize(), 11.5);
  EXPECT_EQ(colorAt(*back, secondRun).red, -1);
  EXPECT_EQ(rtf.indexOf(char(0x80)), -1);  // seven-bit output
}

// Control characters, carriage returns and both Unicode separators read back as
// themselves, and each paragraph keeps its own alignment.
TEST(RichText, EveryCharacterReadsBackAsItself) {
  QString string = QStringLiteral("line one");
  for (char16_t c = 0; c < 0x20; ++c) string += QChar(c) + QStringLiteral("x");
  string += QChar(0x7F) + QStringLiteral("a") + QChar(0x2028) + QStringLiteral("b") + QChar(0x2029) + QStringLiteral("c\r\nd");
  const QByteArray rtf = rtfFromAttributedString(*AttributedString::withString(string, {}));
  Ref<MutableAttributedString> back = attributedStringFromRTF(rtf);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->string(), string) << rtf.toStdString();

  Ref<MutableAttributedString> paragraphs = MutableAttributedString::withString(QStringLiteral("left") + QChar(0x2029) + "centred", {});
  ParagraphStyleSettings centred = ParagraphStyle::defaultParagraphStyle()->settings();
  centred.alignment = TextAlignment::Center;
  paragraphs->addAttribute(ParagraphStyleAttributeName, make<ParagraphStyle>(centred), {5, 7});
  Ref<MutableAttributedString> read = attributedStringFromRTF(rtfFromAttributedString(*paragraphs));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->string(), paragraphs->string());
  auto* first = read->attributeAtIndex(ParagraphStyleAttributeName, 0).as<ParagraphStyle>();
  auto* second = read->attributeAtIndex(ParagraphStyleAttributeName, 6).as<ParagraphStyle>();
  EXPECT_TRUE(!first || first->alignment() != TextAlignment::Center);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->alignment(), TextAlignment::Center);
}

TEST(RichText, BadInputGivesAnErrorOrWhatCouldBeRead) {
  QString error;
  EXPECT_FALSE(attributedStringFromRTF("plain text", &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(attributedStringFromRTF("{\\rtf1 " + QByteArray(100000, '{'), &error));
  EXPECT_EQ(error, QStringLiteral("groups nested too deeply"));
  for (const char* truncated : {"{\\rtf1 abc\\'", "{\\rtf1 abc\\'4", "{\\rtf1 abc\\u", "{\\rtf1 abc\\u-", "{\\rtf1 abc\\",
                                "{\\rtf1 {\\fonttbl{\\f0 Open", "{\\rtf1 \\uc99999\\u65 abc}", "{\\rtf1 \\fs-4 \\f99999999999 abc}"}) {
    Ref<MutableAttributedString> text = attributedStringFromRTF(truncated);
    ASSERT_TRUE(text) << truncated;
    EXPECT_TRUE(text->string().startsWith("abc") || text->string().startsWith("A") || text->string().isEmpty()) << truncated;
  }
}

namespace {

struct ParagraphExpectation {
  const char* startsWith;
  TextAlignment alignment;
  double head, firstLine, tail;
};

void expectParagraphs(const AttributedString& text, std::initializer_list<ParagraphExpectation> expected) {
  for (const ParagraphExpectation& e : expected) {
    SCOPED_TRACE(e.startsWith);
    qsizetype at = text.string().indexOf(QString::fromUtf8(e.startsWith));
    ASSERT_GE(at, 0);
    auto* style = text.attributeAtIndex(ParagraphStyleAttributeName, size_t(at)).as<ParagraphStyle>();
    const ParagraphStyle& s = style ? *style : *ParagraphStyle::defaultParagraphStyle();
    EXPECT_EQ(s.alignment(), e.alignment);
    EXPECT_NEAR(s.headIndent(), e.head, 1e-9);
    EXPECT_NEAR(s.firstLineHeadIndent(), e.firstLine, 1e-9);
    EXPECT_NEAR(s.tailIndent(), e.tail, 1e-9);
  }
}

}  // namespace

TEST(RichText, ReadsParagraphAlignmentAndIndentsAsEachWriterWritesThem) {
  // A Mac text editor: Cyrillic in code page 1251 under a font of charset 0.
  const QByteArray textEdit = R"({\rtf1\ansi\ansicpg1251\cocoartf2639
\cocoatextscaling0\cocoaplatform0{\fonttbl\f0\fswiss\fcharset0 Helvetica;}
{\colortbl;\red255\green255\blue255;}
{\*\expandedcolortbl;;}
\paperw11900\paperh16840\margl1440\margr1440\vieww11520\viewh8400\viewkind0
\pard\tx566\tx1133\tx1700\pardirnatural\qc\partightenfactor0

\f0\fs24 \cf0 \'cf\'f0\'e8\'e2\'e5\'f2\
\pard\tx566\li566\fi-283\ri1133\pardirnatural\qj\partightenfactor0
\cf0 Justified \'f2\'e5\'ea\'f1\'f2\
\pard\pardirnatural\partightenfactor0
\cf0 Natural}
)";
  Ref<MutableAttributedString> text = attributedStringFromRTF(textEdit);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->string().toStdString(), "Привет\nJustified текст\nNatural");
  expectParagraphs(*text, {{"Привет", TextAlignment::Center, 0, 0, 0},
                           {"Justified", TextAlignment::Justified, 28.3, 14.15, -56.65},
                           {"Natural", TextAlignment::Natural, 0, 0, 0}});

  // A word processor: Polish in a font of charset 238, a Western font, a hanging
  // indent and a paragraph whose formatting changes before its \par.
  const QByteArray word = R"({\rtf1\ansi\ansicpg1250\uc1\deff0\deflang1045{\fonttbl{\f0\froman\fcharset238\fprq2 Times New Roman CE;}
{\f1\fswiss\fcharset0\fprq2 Arial;}{\f2\fswiss\fcharset204\fprq2 Arial Cyr;}}
{\stylesheet{\ql \li0\ri0\widctlpar\aspalpha\aspnum\faauto\adjustright\rin0\lin0\itap0 \fs24\lang1045 \snext0 Normal;}}
{\info{\author Jan}{\operator Jan}}\widowctrl\ftnbj\aenddoc
\pard\plain \ql \li720\ri360\fi-360\widctlpar\aspalpha\aspnum\faauto\adjustright\rin360\lin720\itap0 \f0\fs24\lang1045 Za\'bf\'f3\'b3\'e6 g\'ea\'9cl\'b9 ja\'9f\'f1\par
\pard \qr \f1 Caf\'e9 {\f2 \'e4\'e0}\par
\pard \f0 Moved \qc\par
}
)";
  text = attributedStringFromRTF(word);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->string().toStdString(), "Zażółć gęślą jaźń\nCafé да\nMoved \n");
  expectParagraphs(*text, {{"Zaż", TextAlignment::Left, 36, 18, -18},
                           {"Caf", TextAlignment::Right, 0, 0, 0},
                           {"Moved", TextAlignment::Center, 0, 0, 0}});

  // An office suite: logical indents beside the physical ones, Unicode with fallbacks.
  const QByteArray office = R"({\rtf1\ansi\deff3\adeflang1025
{\fonttbl{\f0\froman\fprq2\fcharset0 Times New Roman;}}
\pard\plain \s0\qc\li1134\ri0\lin1134\rin0\fi-567\nowidctlpar\ltrpar\hyphpar0 {\rtlch \ltrch\loch \u380\'3fo\u322\'3fw}\par
\pard\plain \s0\ql\li0\ri567\lin0\rin567\fi0 plain\par
})";
  text = attributedStringFromRTF(office);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->string().toStdString(), "żołw\nplain\n");
  expectParagraphs(*text, {{"żołw", TextAlignment::Center, 56.7, 28.35, 0}, {"plain", TextAlignment::Left, 0, 0, -28.35}});
}

TEST(RichText, ReadsEachCodePage) {
  struct Case {
    const char* header;  // what follows "{\rtf1"
    const char* bytes;
    char16_t expected;
  };
  const Case cases[] = {
      {"\\ansi\\ansicpg1250", "\\'b9", 0x0105}, {"\\ansi\\ansicpg1251", "\\'e0", 0x0430},
      {"\\ansi\\ansicpg1252", "\\'80", 0x20AC}, {"\\ansi\\ansicpg1253", "\\'e1", 0x03B1},
      {"\\ansi\\ansicpg1254", "\\'f0", 0x011F}, {"\\ansi\\ansicpg1255", "\\'e0", 0x05D0},
      {"\\ansi\\ansicpg1256", "\\'c7", 0x0627}, {"\\ansi\\ansicpg1257", "\\'e0", 0x0105},
      {"\\ansi\\ansicpg1258", "\\'f5", 0x01A1}, {"\\pc", "\\'82", 0x00E9},
      {"\\ansi\\ansicpg437", "\\'82", 0x00E9},  {"\\pca", "\\'d0", 0x00F0},
      {"\\ansi\\ansicpg850", "\\'d0", 0x00F0},  {"\\mac", "\\'8e", 0x00E9},
      {"\\ansi\\ansicpg10000", "\\'8e", 0x00E9},
      {"\\ansi\\ansicpg99999", "\\'80", 0x20AC},  // unknown: read as 1252
      {"\\ansi\\ansicpg1250", "\xb9", 0x0105},     // a raw byte is in the code page too
  };
  for (const Case& c : cases) {
    QByteArray rtf = QByteArray("{\\rtf1") + c.header + " {\\fonttbl{\\f0\\fnil Any;}}\\f0 a" + c.bytes + "b}";
    SCOPED_TRACE(rtf.toStdString());
    Ref<MutableAttributedString> text = attributedStringFromRTF(rtf);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->string(), QStringLiteral("a") + QChar(c.expected) + QStringLiteral("b"));
  }
  // Two bytes of one character in a double-byte code page; \uN fallbacks are skipped byte by byte.
  Ref<MutableAttributedString> japanese =
      attributedStringFromRTF("{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0\\uc2\\u12354\\'82\\'a0x}");
  ASSERT_TRUE(japanese);
  EXPECT_EQ(japanese->string(), QStringLiteral(u"\u3042\u3042x"));
}

TEST(RichText, ParagraphFormattingRoundTrips) {
  auto styled = [](TextAlignment alignment, double head, double first, double tail) {
    ParagraphStyleSettings settings = ParagraphStyle::defaultParagraphStyle()->settings();
    settings.alignment = alignment;
    settings.headIndent = head;
    settings.firstLineHeadIndent = first;
    settings.tailIndent = tail;
    Attributes attributes;
    attributes.set(ParagraphStyleAttributeName, make<ParagraphStyle>(settings));
    return attributes;
  };
  Ref<MutableAttributedString> text = MutableAttributedString::withString("centred\n", styled(TextAlignment::Center, 0, 0, 0));
  text->appendAttributedString(*AttributedString::withString("hanging and justified\n", styled(TextAlignment::Justified, 36, 18, -9)));
  text->appendAttributedString(*AttributedString::withString("right", styled(TextAlignment::Right, 0, 0, 0)));
  // A run that crosses a paragraph end keeps each paragraph's own formatting.
  text->addAttribute(ForegroundColorAttributeName, Color::deviceRGB(1, 0, 0), {2, 12});
  Ref<MutableAttributedString> back = attributedStringFromRTF(rtfFromAttributedString(*text));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->string(), text->string());
  expectParagraphs(*back, {{"centred", TextAlignment::Center, 0, 0, 0},
                           {"hanging", TextAlignment::Justified, 36, 18, -9},
                           {"right", TextAlignment::Right, 0, 0, 0}});
  EXPECT_EQ(colorAt(*back, 10).red, 1);
}
