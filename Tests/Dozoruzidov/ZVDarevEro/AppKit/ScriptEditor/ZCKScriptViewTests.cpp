// The script view in its pane: the delayed re-parse, the script font, stanza selection,
// fragments, pages, find and replace, tab stops and the separators it draws.
#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <set>
#include <QTreeView>

#include "Dozoruzidov/ZVAppKit/Find/ZVFindPanel.h"
#include "Dozoruzidov/ZVAppKit/Rulers/ZVRulerView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ScriptEditor/ZCKScriptInspectorViewController.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/ScriptEditing/ZCKScriptFragment.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/FontManager.h"
#include "Platform/Text/ParagraphStyle.h"
#include "Platform/UI/Panels/FontPanel.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Pasteboard/Pasteboard.h"
#include "Platform/UI/Sound/Sound.h"
#include "ScriptViewFixture.h"

namespace vg {
namespace {

using test::ScriptViewFixture;

// Two pages, each with a "PANEL 1", and a balloon with two continuations; tests find their
// positions by searching this text. The constant shares its name with the Script class, but
// "Script::" still means the class, because lookup before "::" ignores variables.
const QString Script = QStringLiteral(
    "PAGE 1\n"
    "\n"
    "PANEL 1\n"
    "A quiet street.\n"
    "\n"
    "CAPTION: Night falls.\n"
    "\n"
    "JOHN: Who's there?\n"
    "CONT: Show yourself.\n"
    "CONT: Now!\n"
    "\n"
    "PAGE 2\n"
    "\n"
    "PANEL 1\n"
    "\n"
    "MARY: Only me.\n");

// Counts page stanzas in the parsed result, not "PAGE" lines in the text, so it shows what the
// parser recognised.
size_t pageCount(const std::vector<ZCKScriptStanzaRef>& stanzas) {
  return size_t(std::count_if(stanzas.begin(), stanzas.end(), [](const ZCKScriptStanzaRef& s) { return s->isPage(); }));
}

TEST_F(ScriptViewFixture, TypedPagesAndCaptionsAreParsedHalfASecondAfterTheLastKeyAndReachTheDocument) {
  int focusNotices = 0;
  Ref<Object> token = NotificationCenter::defaultCenter().addObserverForName(
      ZCKScriptViewDidGainFocusNotification, open.dvc.get(), [&](const Notification&) { ++focusNotices; });
  // The fixture has already focused the view, so focus is taken away first; giving it back then
  // counts as one gain.
  window->makeFirstResponder(nullptr);
  window->makeFirstResponder(view());
  EXPECT_EQ(focusNotices, 1);
  NotificationCenter::defaultCenter().removeObserver(token.get());

  load(QStringLiteral("PAGE 1\n\nPANEL 1\n\nCAPTION: Dawn.\n"));
  ASSERT_EQ(pageCount(stanzas()), 1u);
  // Loading may have parsed already; clearing the list leaves only what the typing below causes.
  controller->reparses.clear();
  // The text ends in a line break, so the caret starts on an empty line. The first Return leaves
  // that line blank and "PAGE 2" begins a paragraph of its own, as a heading must.
  view()->setSelectedRange({size_t(view()->string().size()), 0});
  key(Qt::Key_Return);
  type(QStringLiteral("PAGE 2"));
  key(Qt::Key_Return);
  key(Qt::Key_Return);
  type(QStringLiteral("PANEL 1"));
  key(Qt::Key_Return);
  key(Qt::Key_Return);
  type(QStringLiteral("CAPTION: Night falls."));
  // Nothing is parsed on the keystrokes themselves.
  EXPECT_TRUE(controller->reparses.empty());
  EXPECT_TRUE(view()->hasPendingStanzaUpdate());
  // Started after the last key, so it measures the rest of the delay. settle may wait 1500 ms, but
  // the parse has to arrive within 1000.
  QElapsedTimer waited;
  waited.start();
  ASSERT_TRUE(settle(1500));
  EXPECT_LT(waited.elapsed(), 1000);
  // All the keystrokes together lead to a single parse: each new key puts off the pending one
  // instead of adding another.
  ASSERT_EQ(controller->reparses.size(), 1u);
  ASSERT_EQ(pageCount(stanzas()), 2u);
  EXPECT_EQ(controller->parser().countOfPages(), 2u);
  const ZCKScriptStanzaRef last = stanzas().back();
  EXPECT_TRUE(last->isCaption());
  // The stanza's text leaves out the "CAPTION: " prefix.
  EXPECT_EQ(last->text, QStringLiteral("Night falls."));
  // The document's script holds the typed text.
  EXPECT_EQ(open.doc->script()->text()->string(), view()->string());
  EXPECT_TRUE(open.doc->script()->text()->string().endsWith(QStringLiteral("PAGE 2\n\nPANEL 1\n\nCAPTION: Night falls.")));
}

TEST_F(ScriptViewFixture, QuickKeystrokesInALongScriptReparseOnceFromTheParagraphBefore) {
  QString script;
  for (int i = 0; i < 40; ++i) script += Script;
  load(script);
  const size_t before = stanzas().size();
  controller->reparses.clear();
  // Into the middle of "A quiet street." of the 20th repetition.
  const size_t at = size_t(script.size() / 2);
  // Half of 40 equal copies is exactly the start of a copy, so the search finds the sentence in
  // that copy. Adding 2 puts the caret after "A ", and the typing makes it "A very quiet street."
  const size_t edit = size_t(script.indexOf(QStringLiteral("A quiet street."), qsizetype(at))) + 2;
  view()->setSelectedRange({edit, 0});
  type(QStringLiteral("very"));
  key(Qt::Key_Space);
  EXPECT_TRUE(controller->reparses.empty());
  ASSERT_TRUE(settle());
  ASSERT_EQ(controller->reparses.size(), 1u);
  // From the start of the paragraph before the edited one ("PANEL 1").
  const size_t panelLine = size_t(view()->string().lastIndexOf(QStringLiteral("PANEL 1\n"), qsizetype(edit)));
  EXPECT_EQ(controller->reparses.front().location, panelLine);
  // The range runs to the end of the script and not just past the edited paragraph.
  EXPECT_EQ(controller->reparses.front().end(), size_t(view()->string().size()));
  // Words added inside a description make no new stanza, so a different count would mean that the
  // partial parse lost or doubled some.
  EXPECT_EQ(stanzas().size(), before);
}

TEST_F(ScriptViewFixture, PastedTextKeepsOnlyBoldItalicAndUnderlineInTheScriptFont) {
  load(QStringLiteral("PAGE 1\n"));
  view()->setFontSize(14);
  Ref<Font> times = Font::fontWithFamilyFaceSize(QStringLiteral("DejaVu Serif"), QString(), 30);
  Ref<Font> timesBold = Font::fontWithFamilyFaceSize(QStringLiteral("DejaVu Serif"), QStringLiteral("Bold"), 30);
  ASSERT_TRUE(times && timesBold);
  // The 16 characters hold "bold" at 6 to 9 and "under" at 11 to 15. Inserted at 7, right after
  // "PAGE 1\n", they move to 13 to 16 and 18 to 22, which are the ranges the loop expects.
  Ref<MutableAttributedString> pasted = MutableAttributedString::withString(QStringLiteral("plain bold under"));
  pasted->addAttribute(FontAttributeName, Value(times), {0, 16});
  // Added after the plain font, so it replaces that font over these four characters.
  pasted->addAttribute(FontAttributeName, Value(timesBold), {6, 4});
  pasted->addAttribute(UnderlineStyleAttributeName, Value(int(UnderlineStyleSingle)), {11, 5});
  pasted->addAttribute(ForegroundColorAttributeName, Value(Color::deviceRGB(1, 0, 0, 1)), {0, 16});
  view()->setSelectedRange({7, 0});
  // A NotFound range names no text to replace, so the text goes in at the selection set above.
  view()->insertText(*pasted, Range{Range::NotFound, 0});
  TextStorage& storage = *view()->textStorage();
  for (size_t i = 7; i < 23; ++i) {
    Ref<Font> font = storage.attributeAtIndex(FontAttributeName, i).asRef<Font>();
    ASSERT_TRUE(font) << i;
    EXPECT_EQ(font->familyName(), view()->currentFont()->familyName()) << i;
    // The pasted 30 points must become the script's 14, for bold characters as well as plain ones.
    EXPECT_DOUBLE_EQ(font->pointSize(), 14) << i;
    EXPECT_EQ(font->isBold(), i >= 13 && i < 17) << i;
    EXPECT_FALSE(storage.attributeAtIndex(ForegroundColorAttributeName, i)) << i;
    // A character without the attribute reads as 0, so one comparison covers both cases.
    EXPECT_EQ(storage.attributeAtIndex(UnderlineStyleAttributeName, i).toInt(), i >= 18 ? 1 : 0) << i;
  }
}

TEST_F(ScriptViewFixture, TheScriptTakesTheSizeOfItsFirstCharacterAndOfTheFontPanel) {
  // Collects the distinct font sizes in the text. A set with one member means that every run with
  // a font has the same size.
  auto sizesOf = [&] {
    std::set<double> sizes;
    TextStorage& storage = *view()->textStorage();
    storage.enumerateAttribute(FontAttributeName, {0, storage.length()}, [&](const Value& v, Range, bool&) {
      if (Ref<Font> f = v.asRef<Font>()) sizes.insert(f->pointSize());
    });
    return sizes;
  };
  Ref<Font> typing = Script::defaultScriptTypingAttributes().get(FontAttributeName).asRef<Font>();
  Ref<MutableAttributedString> stored = MutableAttributedString::withString(Script, Script::defaultScriptTypingAttributes());
  // Only the first three characters, "PAG", get 16 points; the rest keep the typing size until the
  // view evens them out.
  stored->addAttribute(FontAttributeName, Value(FontManager::shared().convertFontToSize(typing, 16)), {0, 3});
  // Called directly and not through load, so the size is checked before waiting for the parse: it
  // must not depend on it.
  controller->setScriptText(stored.get());
  EXPECT_DOUBLE_EQ(view()->fontSize(), 16);
  EXPECT_EQ(sizesOf(), std::set<double>{16});
  ASSERT_TRUE(settle());
  EXPECT_EQ(pageCount(stanzas()), 2u);
  // A size chosen in the font panel resizes the whole script.
  FontPanel::shared().userChoseSize(10);
  EXPECT_DOUBLE_EQ(view()->fontSize(), 10);
  EXPECT_EQ(sizesOf(), std::set<double>{10});
}

TEST_F(ScriptViewFixture, TripleClickSelectsTheBalloonWithItsContinuationsAndCopyGivesTheirFragment) {
  load(Script);
  const size_t cont = size_t(Script.indexOf(QStringLiteral("Show yourself")));
  // The click lands inside the first continuation, yet the selection must start with the line
  // above it, which opens the balloon.
  press(middleOfCharacter(cont + 3), 3);
  const std::vector<Range>& ranges = view()->selectedRanges();
  ASSERT_EQ(ranges.size(), 3u);
  const QString& s = view()->string();
  // The ranges come in text order and cover only the spoken words, without "JOHN: " or "CONT: ".
  EXPECT_EQ(s.mid(qsizetype(ranges[0].location), qsizetype(ranges[0].length)), QStringLiteral("Who's there?"));
  EXPECT_EQ(s.mid(qsizetype(ranges[1].location), qsizetype(ranges[1].length)), QStringLiteral("Show yourself."));
  EXPECT_EQ(s.mid(qsizetype(ranges[2].location), qsizetype(ranges[2].length)), QStringLiteral("Now!"));
  // Several selections: page steps beep.
  const uint64_t beeps = Sound::beepCount();
  view()->nextPage(nullptr);
  EXPECT_EQ(Sound::beepCount(), beeps + 1);

  // A selection inside one continuation copies as that continuation's fragment.
  view()->setSelectedRange({cont + 1, 4});
  ASSERT_TRUE(Application::shared().sendAction(QStringLiteral("copy:"), nullptr, nullptr));
  Ref<ZCKScriptFragment> fragment =
      Pasteboard::generalPasteboard().readObject(ZCKScriptFragmentUTI, {QStringLiteral("ZCKScriptFragment")}).asRef<ZCKScriptFragment>();
  ASSERT_TRUE(fragment);
  EXPECT_EQ(fragment->text().string(), QStringLiteral("Show yourself."));
  EXPECT_EQ(fragment->subtype(), kStyleBalloonTypeContinuation);
  // The list starts with the copied continuation itself and goes on with the one after it; the
  // opening line "Who's there?" is not included.
  ASSERT_EQ(fragment->continuations().size(), 2u);
  EXPECT_EQ(fragment->continuations()[0]->string(), QStringLiteral("Show yourself."));
  EXPECT_EQ(fragment->continuations()[1]->string(), QStringLiteral("Now!"));
  // A selection that meets no stanza copies plain text only.
  view()->setSelectedRange({size_t(Script.indexOf(QStringLiteral("\n\n"))) + 1, 0});
  EXPECT_FALSE(view()->scriptFragmentWithRange({size_t(Script.indexOf(QStringLiteral("\n\n"))) + 1, 1}));
}

TEST_F(ScriptViewFixture, PageStepsGoFromHeadingToHeading) {
  load(Script);
  const size_t page2 = size_t(Script.indexOf(QStringLiteral("PAGE 2")));
  // The caret starts inside the first page's caption, so the step has to look ahead for the next
  // heading, not just move from one heading to another.
  view()->setSelectedRange({size_t(Script.indexOf(QStringLiteral("Night"))), 0});
  ASSERT_TRUE(Application::shared().sendAction(QStringLiteral("nextPage:"), nullptr, nullptr));
  // The selection is the heading without its line break: "PAGE 2" is 6 characters.
  EXPECT_EQ(view()->selectedRange(), (Range{page2, 6}));
  view()->nextPage(nullptr);  // no page after the last: stays
  EXPECT_EQ(view()->selectedRange(), (Range{page2, 6}));
  view()->prevPage(nullptr);
  EXPECT_EQ(view()->selectedRange(), (Range{0, 6}));
}

TEST_F(ScriptViewFixture, FindWrapsOnceAndReplaceAllIsOneUndoStep) {
  load(Script);
  ZVFindPanel* panel = ZVFindPanel::sharedFindPanel();
  ASSERT_TRUE(panel);
  // Searching starts from the selection, so the caret at the top makes the first "PANEL" the first
  // match.
  view()->setSelectedRange({0, 0});
  ASSERT_TRUE(Application::shared().sendAction(QStringLiteral("findAll:"), nullptr, nullptr));
  // The action must have made this view the panel's delegate, or the searches below would run
  // against something else.
  EXPECT_EQ(panel->findDelegate(), static_cast<ZVFindPanelDelegate*>(view()));
  // Lower case on purpose: it has to match "PANEL", so the search ignores case.
  panel->findTextField()->setStringValue(QStringLiteral("panel"));
  panel->replaceTextField()->setStringValue(QStringLiteral("FRAME"));
  std::vector<uint64_t> found;
  // Four searches over two matches: first, second, a miss, then the first again. A miss is
  // recorded as NotFound, so the whole sequence can be checked afterwards.
  for (int i = 0; i < 4; ++i) {
    panel->findNext(nullptr);
    const bool matched = panel->resultsField()->stringValue() == QStringLiteral("1 Match");
    if (!matched) {
      EXPECT_EQ(panel->resultsField()->stringValue(), QStringLiteral("No Matches"));
    }
    found.push_back(matched ? view()->selectedRange().location : Range::NotFound);
  }
  const uint64_t first = uint64_t(Script.indexOf(QStringLiteral("PANEL"))), second = uint64_t(Script.lastIndexOf(QStringLiteral("PANEL")));
  // The match after the last finds nothing once, then the search starts over at the top.
  EXPECT_EQ(found[0], first);
  EXPECT_EQ(found[1], second);
  EXPECT_EQ(found[2], Range::NotFound);
  EXPECT_EQ(found[3], first);

  UndoManager* undo = open.dvc->undoManager();
  ASSERT_TRUE(undo);
  RunLoop::runFor(0);
  panel->replaceAll(nullptr);
  EXPECT_EQ(panel->resultsField()->stringValue(), QStringLiteral("2 Replaced"));
  EXPECT_EQ(text().count(QStringLiteral("FRAME 1")), 2);
  // The view's text changes at once, but the document's copy is compared only after the delayed
  // parse has run. The same wait follows the undo.
  ASSERT_TRUE(settle());
  EXPECT_EQ(open.doc->script()->text()->string(), text());
  RunLoop::runFor(0);
  undo->undo();
  // One undo brings back both replaced words; with a step for each, one "FRAME" would remain.
  EXPECT_EQ(text(), Script);
  ASSERT_TRUE(settle());
  EXPECT_EQ(open.doc->script()->text()->string(), Script);
  undo->redo();
  EXPECT_EQ(text().count(QStringLiteral("FRAME 1")), 2);
}

TEST_F(ScriptViewFixture, ARulerClickAddsATabStopToEveryParagraphAndTheSettings) {
  load(Script);
  ScrollView* scroll = controller->scrollView();
  auto* ruler = dynamic_cast<ZVRulerView*>(scroll->horizontalRulerView());
  ASSERT_TRUE(ruler);
  // The click is 100 points right of where the text begins, and tab locations count from there, so
  // a stop near 100 is expected. The check allows 1.5 points either way.
  const Point inRuler{view()->textContainerOrigin().x + 100, ruler->bounds().size.height / 2};
  Ref<Event> down = Event::mouseEvent(EventType::LeftMouseDown, ruler->convertPointToView(inRuler, nullptr), 0, window.get(), 1);
  // The release is queued before the press is sent, so that if the ruler tracks the mouse inside
  // its press handler, it finds the release waiting.
  EventSource::shared().enqueue(Event::mouseEvent(EventType::LeftMouseUp, ruler->convertPointToView(inRuler, nullptr), 0, window.get(), 1));
  window->sendEvent(*down);
  QCoreApplication::processEvents();
  // The mask has every bit set, so events of any type still queued are dropped and cannot reach a
  // later test.
  EventSource::shared().discardEvents(~EventMask(0));
  auto hasTabNear100 = [](const std::vector<Ref<TextTab>>& tabs) {
    return std::any_of(tabs.begin(), tabs.end(), [](const Ref<TextTab>& t) { return std::abs(t->location() - 100) < 1.5; });
  };
  EXPECT_TRUE(hasTabNear100(metaData().tabStops()));
  TextStorage& storage = *view()->textStorage();
  // The start of the script and its last line stand for the whole: a stop given only to the
  // clicked or selected paragraph would miss one of them.
  for (size_t i : {size_t(0), size_t(Script.indexOf(QStringLiteral("MARY")))}) {
    Ref<ParagraphStyle> style = storage.attributeAtIndex(ParagraphStyleAttributeName, i).asRef<ParagraphStyle>();
    ASSERT_TRUE(style) << i;
    EXPECT_TRUE(hasTabNear100(style->tabStops())) << i;
  }
}

TEST_F(ScriptViewFixture, AWhisperedKeywordFromTheInspectorParsesAtOnce) {
  load(QStringLiteral("PAGE 1\nJOHN WHISPERED: Psst.\n"));
  auto inspector = make<ZCKScriptInspectorViewController>();
  inspector->setDvc(open.dvc.get());
  (void)inspector->view();
  inspector->typePopupButton()->userChoseItemAtIndex(5);
  inspector->addButton()->performClick();
  TableView* table = inspector->balloonTableView();
  QAbstractItemModel* model = table->treeView()->model();
  const int row = table->numberOfRows() - 1;
  // The row is edited in two steps, so the settings change twice; the stanza checked below must
  // reflect the second, with subtype 4.
  ASSERT_TRUE(model->setData(model->index(row, 0), QStringLiteral("WHISPERED"), Qt::EditRole));
  ASSERT_TRUE(model->setData(model->index(row, 1), QStringLiteral("4"), Qt::EditRole));
  // No edit of the text and no delay: the settings' change parsed the script again.
  ZCKScriptStanzaRef balloon = stanzas().back();
  EXPECT_TRUE(balloon->isBalloon());
  EXPECT_EQ(balloon->subtype, 4);
  // The keyword is split from the name: the speaker is "JOHN", not "JOHN WHISPERED", and the
  // script's list of characters agrees.
  EXPECT_EQ(balloon->character, QStringLiteral("JOHN"));
  EXPECT_EQ(controller->charactersInScript(), QSet<QString>{QStringLiteral("JOHN")});
}

TEST_F(ScriptViewFixture, PageHeadingsGetSeparatorsAndOtherStanzasRulerIcons) {
  load(Script);
  const QImage image = grab(QStringLiteral("script-view.png"));
  const double ratio = window->backingScaleFactor();
  // Reads a point of a view from the one grabbed image. Window coordinates rise from the bottom
  // while image rows count from the top, so y is flipped and then scaled: with a content height of
  // 420, a y of 400 and a ratio of 2, the row is (420 - 400) * 2 = 40.
  auto pixel = [&](View* v, Point p) {
    const Point w = v->convertPointToView(p, nullptr);
    const int x = int(w.x * ratio), y = int((window->contentView()->bounds().size.height - w.y) * ratio);
    return image.pixelColor(x, y);
  };
  const ZCKScriptStanzaRef page2 = view()->stanzaForElementInRange({size_t(Script.indexOf(QStringLiteral("PAGE 2"))), 1});
  ASSERT_TRUE(page2 && page2->isPage());
  // Rounding and adding a half aims at the middle of a one-point line: a top of 120.3 gives 120.5.
  const double y = std::round(*view()->topOfStanza(*page2)) + 0.5;
  // The dark line in the text, clear of the glyphs at the right.
  const QColor line = pixel(view(), {view()->bounds().size.width - 20, y});
  EXPECT_LT(line.lightness(), 200) << line.name().toStdString();
  // Four points lower the background must be light again, so a dark fill across the area would not
  // pass as a line.
  EXPECT_GT(pixel(view(), {view()->bounds().size.width - 20, y + 4}).lightness(), 240);
  // The side ruler: the same line, and an icon beside the panel heading.
  RulerView* side = controller->scrollView()->verticalRulerView();
  // The text view and the ruler have coordinates of their own, so the height goes through the
  // window's.
  const Point sideLine = side->convertPointFromView(view()->convertPointToView({0, y}, nullptr), nullptr);
  EXPECT_LT(pixel(side, {side->bounds().size.width / 2, sideLine.y}).lightness(), 160);
  const ZCKScriptStanzaRef panel = view()->stanzaForElementInRange({size_t(Script.indexOf(QStringLiteral("PANEL 1"))), 1});
  const double panelTop = *view()->topOfStanza(*panel);
  const Point iconAt = side->convertPointFromView(view()->convertPointToView({0, panelTop + 6}, nullptr), nullptr);
  // Counts dark pixels along one row, 6 points below the heading's top and 4 points in from each
  // edge, so the ruler's borders are not taken for an icon.
  int dark = 0;
  for (double x = 4; x < side->bounds().size.width - 4; x += 1)
    if (pixel(side, {x, iconAt.y}).lightness() < 120) ++dark;
  EXPECT_GT(dark, 1);
}

}  // namespace
}  // namespace vg
