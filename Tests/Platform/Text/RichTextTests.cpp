#include <gtest/gtest.h>

#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/FontManager.h"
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
