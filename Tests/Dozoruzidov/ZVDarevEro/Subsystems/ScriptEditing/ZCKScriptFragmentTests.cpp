/*
 * Builds fragments from parsed stanzas and checks their type, subtype, style name, text and
 * continuations, and that an archive gives them back. The helper parses a script, picks a stanza
 * by index and hands it over together with the group the parser finds for it, so a balloon arrives
 * with its continuations.
 */
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVDarevEro/Subsystems/ScriptEditing/ZCKScriptFragment.h"

using namespace vg;

namespace {

Ref<ZCKScriptFragment> fragmentOfStanza(const QString& script, size_t index,
                                        const ZCKScriptFragment::StyleNames& styles = {}) {
  ZCKScriptMetaDataParser parser;
  parser.setText(script);
  // The copied list holds the same shared stanzas as the parser. That matters because the parser
  // finds a group by the stanza object itself, not by equal content.
  const auto stanzas = parser.parse();
  // This check does not stop the helper; with a bad index, at() below throws.
  EXPECT_LT(index, stanzas.size());
  return ZCKScriptFragment::fragmentFromStanza(*AttributedString::withString(script), *stanzas.at(index),
                                               parser.stanzaArrayForStanza(stanzas.at(index)), styles);
}

}  // namespace

TEST(ZCKScriptFragment, BalloonWithContinuationsRoundTripsThroughItsArchive) {
  // The tab and the trailing spaces in the first continuation exercise the text cleaning; CAP ends
  // the group.
  const QString script = "JOHN (WHISPER): Careful.\nCONT: Very\tcareful.  \nCONT: Now.\n\nCAP: x";
  Ref<ZCKScriptFragment> f = fragmentOfStanza(script, 0);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->type(), ZCKScriptFragment::Balloon);
  EXPECT_EQ(f->subtype(), 4);
  EXPECT_EQ(f->text().string(), "Careful.");
  ASSERT_EQ(f->continuations().size(), 2u);
  EXPECT_EQ(f->continuations()[0]->string(), "Verycareful.");  // tabs removed, ends trimmed
  EXPECT_EQ(f->continuations()[1]->string(), "Now.");

  const QByteArray data = f->archivedData();
  Ref<ZCKScriptFragment> back = ZCKScriptFragment::fragmentFromArchivedData(data);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->text().string(), f->text().string());
  EXPECT_EQ(back->type(), f->type());
  EXPECT_EQ(back->subtype(), f->subtype());
  EXPECT_EQ(back->styleName(), f->styleName());
  ASSERT_EQ(back->continuations().size(), 2u);
  EXPECT_EQ(back->continuations()[1]->string(), "Now.");

  // Foreign bytes and an archive cut in half both give null, not a partly filled fragment.
  EXPECT_FALSE(ZCKScriptFragment::fragmentFromArchivedData(QByteArray("not an archive")));
  EXPECT_FALSE(ZCKScriptFragment::fragmentFromArchivedData(data.left(data.size() / 2)));
}

TEST(ZCKScriptFragment, TypesAndStyleNames) {
  // The first lookup gets the tag as written, the second the element type. CAP is found by its
  // tag; CAPTION is not, so its type decides; JOHN matches neither and gets no style name.
  ZCKScriptFragment::StyleNames styles{
      [](const QString& tag) { return tag == "CAP" ? std::optional<QString>("Narration") : std::nullopt; },
      [](const QString& type) { return type == "caption" ? std::optional<QString>("Caption") : std::nullopt; }};
  Ref<ZCKScriptFragment> cap = fragmentOfStanza("CAP: Meanwhile\n\nCAPTION: Later", 0, styles);
  EXPECT_EQ(cap->type(), ZCKScriptFragment::Caption);
  EXPECT_EQ(cap->styleName(), QString("Narration"));
  EXPECT_EQ(fragmentOfStanza("CAP: Meanwhile\n\nCAPTION: Later", 1, styles)->styleName(), QString("Caption"));
  EXPECT_EQ(fragmentOfStanza("JOHN: Hi", 0, styles)->styleName(), std::nullopt);
  EXPECT_TRUE(fragmentOfStanza("JOHN: Hi", 0)->continuations().empty());
  EXPECT_EQ(fragmentOfStanza("PANEL 2: wide", 0)->type(), ZCKScriptFragment::Panel);
  // A stanza without text gives an empty string.
  EXPECT_EQ(fragmentOfStanza("PAGE 1", 0)->text().string(), "");
  EXPECT_EQ(fragmentOfStanza("SFX: BLAM", 0)->type(), ZCKScriptFragment::Lettering);
  // A fragment made from a continuation holds it and the continuations after it.
  Ref<ZCKScriptFragment> cont = fragmentOfStanza("JOHN: a\nCONT: b\nCONT: c", 1);
  EXPECT_EQ(cont->subtype(), 13);
  EXPECT_EQ(cont->text().string(), "b");
  // Unlike a fragment made from the first balloon, this one repeats its own text as the first
  // continuation; "a", which comes before it, is left out.
  ASSERT_EQ(cont->continuations().size(), 2u);
  EXPECT_EQ(cont->continuations()[0]->string(), "b");
  EXPECT_EQ(cont->continuations()[1]->string(), "c");
}
