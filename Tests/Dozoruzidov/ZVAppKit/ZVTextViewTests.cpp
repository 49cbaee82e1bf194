// The token text view: tokens selected, deleted, typed over and pasted whole through
// the keys, the mouse and the pasteboard; the find panel searching and replacing in
// it; a press on the ruler adding a tab stop.
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVAppKit/Find/ZVFindPanel.h"
#include "Dozoruzidov/ZVAppKit/Rulers/ZVRulerView.h"
#include "Dozoruzidov/ZVAppKit/ScrollViews/ZVScrollView.h"
#include "Platform/Text/LayoutManager.h"
#include "Dozoruzidov/ZVAppKit/Text/ZVTextView.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLArchiver.h"
#include "Dozoruzidov/ZVGraphics2DKit/Archiving/ZVXMLGraphicsKitAdditions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVAttributedStringAdditions.h"
#include "Platform/Foundation/UndoManager.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/ParagraphStyle.h"
#include "Platform/Text/TextStorage.h"
#include "Platform/Text/TextTab.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/Events/EventSource.h"
#include "Platform/UI/Pasteboard/Pasteboard.h"
#include "Platform/UI/Windows/Window.h"
#include "Support/FileOpenWatch.h"

namespace vg {
namespace {

struct TokenDelegate : ZVTextViewDelegate {
  Ref<UndoManager> undo = make<UndoManager>();
  int clicks = 0, doubleClicks = 0;
  Value lastToken;
  UndoManager* undoManagerForTextView(TextView&) override { return undo.get(); }
  void textViewClickedOnTokenAtPointAtIndex(ZVTextView&, const Value& token, Point, size_t) override {
    ++clicks;
    lastToken = token;
  }
  void textViewDoubleClickedOnTokenAtPointAtIndex(ZVTextView&, const Value&, Point, size_t) override { ++doubleClicks; }
};

struct ZVTextViewTest : ::testing::Test {
  Ref<Window> window = Window::create(makeRect(100, 100, 400, 300), WindowStyleTitled);
  Ref<ZVTextView> view = ZVTextView::create(makeRect(20, 20, 300, 200));
  TokenDelegate delegate;

  void SetUp() override {
    view->setDelegate(&delegate);
    window->contentView()->addSubview(view.get());
    window->makeKeyAndOrderFront();
    QApplication::setActiveWindow(window->widget());
    window->makeFirstResponder(view.get());
    // "Page 12 of 30": a page number and a page count token.
    view->insertText(QStringLiteral("Page "));
    insertToken(QStringLiteral("pageNumber"), QStringLiteral("12"));
    view->insertText(QStringLiteral(" of "));
    insertToken(QStringLiteral("pageCount"), QStringLiteral("30"));
    view->breakUndoCoalescing();
  }
  void TearDown() override {
    window->close();
    QCoreApplication::processEvents();
  }
  void insertToken(const QString& kind, const QString& value) {
    Dictionary properties{{QStringLiteral("style"), Value(QStringLiteral("arabic"))}};
    view->insertToken(kind, *AttributedString::withString(value), &properties);
  }
  QString text() const { return view->string(); }
  void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::keyClick(window->widget(), k, m);
    QCoreApplication::processEvents();
  }
  Point inWindow(Point p) const { return view->convertPointToView(p, nullptr); }
  void click(Point p, int clicks = 1, std::vector<Point> dragTo = {}) {
    for (Point d : dragTo)
      EventSource::shared().enqueue(Event::mouseEvent(EventType::LeftMouseDragged, inWindow(d), 0, window.get(), clicks));
    EventSource::shared().enqueue(
        Event::mouseEvent(EventType::LeftMouseUp, inWindow(dragTo.empty() ? p : dragTo.back()), 0, window.get(), clicks));
    Ref<Event> down = Event::mouseEvent(EventType::LeftMouseDown, inWindow(p), 0, window.get(), clicks);
    window->sendEvent(*down);
  }
  // The point between characters index - 1 and index, on their line.
  Point caretPoint(size_t index) {
    Rect r = view->caretRectForCharacterIndex(index);
    return {RectGetMidX(r), RectGetMidY(r)};
  }
  QString kindAt(size_t index) const {
    DictionaryPtr token = view->textStorage()->attributeAtIndex(ZVTokenAttributeName, index).dictionary();
    return token ? token->get(ZVTokenKindKey).string() : QString();
  }
};

TEST_F(ZVTextViewTest, TokensAreSelectedAndDeletedWhole) {
  ASSERT_EQ(text(), QStringLiteral("Page 12 of 30"));
  EXPECT_EQ(view->tokenRangeAtIndex(6), (Range{5, 2}));
  EXPECT_EQ(view->tokenRangeAtIndex(4).location, Range::NotFound);
  // A click in the middle of the token selects it; the delegate hears of it.
  click(caretPoint(6));
  EXPECT_EQ(view->selectedRange(), (Range{5, 2}));
  EXPECT_EQ(delegate.clicks, 1);
  EXPECT_EQ(delegate.lastToken.dictionary()->get(ZVTokenKindKey).string(), QStringLiteral("pageNumber"));
  // Just before its first character: a caret.
  click(caretPoint(5));
  EXPECT_EQ(view->selectedRange(), (Range{5, 0}));
  // Backspace before the token takes the space only; after it, the whole token.
  key(Qt::Key_Backspace);
  EXPECT_EQ(text(), QStringLiteral("Page12 of 30"));
  view->setSelectedRange({6, 0});
  key(Qt::Key_Backspace);
  EXPECT_EQ(text(), QStringLiteral("Page of 30"));
  // Undo brings it back as a token.
  delegate.undo->undo();
  EXPECT_EQ(text(), QStringLiteral("Page12 of 30"));
  EXPECT_EQ(kindAt(4), QStringLiteral("pageNumber"));
  EXPECT_EQ(view->tokenRangeAtIndex(5), (Range{4, 2}));
  // The keys step over a token whole.
  view->setSelectedRange({6, 0});
  key(Qt::Key_Left);
  EXPECT_EQ(view->selectedRange(), (Range{4, 2}));
  view->setSelectedRange({3, 0});
  key(Qt::Key_Right, Qt::ShiftModifier);
  key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(view->selectedRange(), (Range{3, 3}));
  key(Qt::Key_Left, Qt::ShiftModifier);  // shrinking back drops the token whole
  EXPECT_EQ(view->selectedRange(), (Range{3, 1}));
}

TEST_F(ZVTextViewTest, TypingOverHalfATokenReplacesItAndTypingAfterItNeverExtendsIt) {
  view->setSelectedRange({3, 3});  // "e 1": half the token
  QTest::keyClicks(window->widget(), QStringLiteral("X"));
  EXPECT_EQ(text(), QStringLiteral("PagX of 30"));
  view->setSelectedRange({10, 0});
  QTest::keyClicks(window->widget(), QStringLiteral("!"));
  EXPECT_EQ(text(), QStringLiteral("PagX of 30!"));
  EXPECT_EQ(view->tokenRangeAtIndex(9), (Range{8, 2}));
  EXPECT_EQ(view->tokenRangeAtIndex(10).location, Range::NotFound);
  EXPECT_FALSE(view->typingAttributes().contains(ZVTokenAttributeName));
}

TEST_F(ZVTextViewTest, DragsTakeATokenWholeUnlessTheyStopBeforeIt) {
  click(caretPoint(1), 1, {caretPoint(6)});
  EXPECT_EQ(view->selectedRange(), (Range{1, 6}));
  click(caretPoint(1), 1, {caretPoint(5)});
  EXPECT_EQ(view->selectedRange(), (Range{1, 4}));
  // A double click on a token selects the token, not a word of it.
  click(caretPoint(12), 2);
  EXPECT_EQ(view->selectedRange(), (Range{11, 2}));
  EXPECT_EQ(delegate.doubleClicks, 1);
}

TEST_F(ZVTextViewTest, ATokenCopiedIntoAnotherViewPastesAsTheSameToken) {
  view->setSelectedRange({3, 4});
  key(Qt::Key_C, Qt::ControlModifier);
  Pasteboard& pasteboard = Pasteboard::generalPasteboard();
  EXPECT_TRUE(pasteboard.types().contains(ZVTokenPasteBoardType));
  DictionaryPtr original = view->textStorage()->attributeAtIndex(ZVTokenAttributeName, 5).dictionary();

  Ref<ZVTextView> other = ZVTextView::create(makeRect(20, 230, 300, 40));
  window->contentView()->addSubview(other.get());
  window->makeFirstResponder(other.get());
  other->insertText(QStringLiteral("[]"));
  other->setSelectedRange({1, 0});
  key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(other->string(), QStringLiteral("[e 12]"));
  DictionaryPtr pasted = other->textStorage()->attributeAtIndex(ZVTokenAttributeName, 3).dictionary();
  ASSERT_TRUE(pasted);
  EXPECT_EQ(pasted->get(ZVTokenKindKey).string(), QStringLiteral("pageNumber"));
  EXPECT_EQ(pasted->get(ZVTokenUUIDKey).string(), original->get(ZVTokenUUIDKey).string());
  EXPECT_EQ(pasted->get(QStringLiteral("style")).string(), QStringLiteral("arabic"));
  EXPECT_EQ(other->tokenRangeAtIndex(4), (Range{3, 2}));
  // A pasted token deletes as one unit too.
  other->setSelectedRange({5, 0});
  key(Qt::Key_Backspace);
  EXPECT_EQ(other->string(), QStringLiteral("[e ]"));

  // Data under the token type that is not such an archive: nothing is pasted.
  pasteboard.clearContents();
  pasteboard.setData(QByteArrayLiteral("<not an archive"), ZVTokenPasteBoardType);
  key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(other->string(), QStringLiteral("[e ]"));
  window->makeFirstResponder(view.get());
}

// A token archive from a stranger whose token holds a picture object referring to a
// private file: the text is pasted, the file is never opened.
TEST_F(ZVTextViewTest, ACraftedTokenPasteReachesNoFile) {
  QTemporaryDir folder;
  const QString decoy = folder.filePath(QStringLiteral("decoy.png"));
  const QString secret = folder.filePath(QStringLiteral("private-secret.png"));
  QImage picture(30, 20, QImage::Format_RGB32);
  picture.fill(Qt::green);
  ASSERT_TRUE(picture.save(decoy) && picture.save(secret));
  Ref<MutableAttributedString> token = AttributedString::withString(QStringLiteral("12"))->mutableAttributedStringCopy();
  auto attributes = makeDictionary({{ZVTokenKindKey, Value(QStringLiteral("pageNumber"))},
                                    {QStringLiteral("picture"), Value(ZVImage::createByReferencingFile(decoy))}});
  token->addAttribute(ZVTokenAttributeName, Value(attributes), {0, 2});
  const QString archive = folder.filePath(QStringLiteral("token.xml"));
  ZVInstallGraphicsKitArchiving();
  ASSERT_TRUE(ZVXMLArchiver::archiveRootObjectToFile(Value(token), archive));
  QFile file(archive);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QByteArray data = file.readAll();
  ASSERT_TRUE(data.contains(decoy.toUtf8()));
  data.replace(decoy.toUtf8(), secret.toUtf8());
  test::FileOpenWatch watch({secret});
  ASSERT_TRUE(watch.isWatching(1));

  Pasteboard& pasteboard = Pasteboard::generalPasteboard();
  pasteboard.clearContents();
  pasteboard.setData(data, ZVTokenPasteBoardType);
  view->setSelectedRange({0, 0});
  key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(text(), QStringLiteral("12Page 12 of 30"));
  EXPECT_EQ(kindAt(0), QStringLiteral("pageNumber"));
  (void)window->widget()->grab();
  EXPECT_EQ(watch.opened(), 0) << "the private picture was opened";
}

TEST_F(ZVTextViewTest, TheFindPanelFindsReplacesAndReplacesAllInOneStep) {
  view->selectAll(nullptr);
  view->insertText(QStringLiteral("Cat and cat."));
  view->setSelectedRange({0, 0});
  view->findAll(nullptr);
  ZVFindPanel* panel = ZVFindPanel::sharedFindPanel();
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->findDelegate(), static_cast<ZVFindPanelDelegate*>(view.get()));
  panel->findTextField()->setStringValue(QStringLiteral("cat"));
  panel->findNext(nullptr);
  EXPECT_EQ(view->selectedRange(), (Range{0, 3}));
  EXPECT_EQ(view->findIndicatorRange(), (Range{0, 3}));
  panel->findNext(nullptr);
  EXPECT_EQ(view->selectedRange(), (Range{8, 3}));
  panel->findNext(nullptr);
  EXPECT_EQ(panel->resultsField()->stringValue(), QStringLiteral("No Matches"));
  panel->findNext(nullptr);
  EXPECT_EQ(view->selectedRange(), (Range{0, 3}));
  EXPECT_EQ(panel->resultsField()->stringValue(), QStringLiteral("1 Match"));
  // Backwards from the end finds the last one first.
  view->findAll(nullptr);
  view->setSelectedRange({12, 0});
  view->findAll(nullptr);
  panel->findPrevious(nullptr);
  EXPECT_EQ(view->selectedRange(), (Range{8, 3}));
  // Replace the match.
  panel->replaceTextField()->setStringValue(QStringLiteral("dog"));
  panel->replace(nullptr);
  EXPECT_EQ(text(), QStringLiteral("Cat and dog."));
  // Replace all: "A" and "a" both go, counted, one undo step.
  view->selectAll(nullptr);
  view->insertText(QStringLiteral("Aa"));
  view->breakUndoCoalescing();
  QCoreApplication::processEvents();
  panel->findTextField()->setStringValue(QStringLiteral("a"));
  panel->replaceTextField()->setStringValue(QStringLiteral("b"));
  panel->replaceAll(nullptr);
  EXPECT_EQ(text(), QStringLiteral("bb"));
  EXPECT_EQ(panel->resultsField()->stringValue(), QStringLiteral("2 Replaced"));
  QCoreApplication::processEvents();
  delegate.undo->undo();
  EXPECT_EQ(text(), QStringLiteral("Aa"));
  panel->close();
}

TEST(ZVTextViewRuler, APressOnTheRulerAddsALeftTabWhereTheMarkerIsReleasedInOneUndoStep) {
  TokenDelegate delegate;  // outlives the window, whose end asks the view to give up the focus
  Ref<Window> window = Window::create(makeRect(100, 100, 400, 300), WindowStyleTitled);
  Ref<ZVScrollView> scroll = ZVScrollView::create(makeRect(0, 0, 400, 300));
  window->contentView()->addSubview(scroll.get());
  Ref<ZVTextView> view = ZVTextView::create(makeRect(0, 0, 360, 500));
  view->setDelegate(&delegate);
  view->setUsesRuler(true);
  scroll->setDocumentView(view.get());
  Ref<ZVRulerView> ruler = ZVRulerView::create(ZVRulerOrientation::Horizontal);
  scroll->setHorizontalRulerView(ruler.get());
  ruler->setClientView(view.get());
  scroll->setRulersVisible(true);
  window->makeKeyAndOrderFront();
  window->makeFirstResponder(view.get());
  view->insertText(QStringLiteral("one\ttwo\nthree\tfour"));
  view->breakUndoCoalescing();
  QCoreApplication::processEvents();
  view->setSelectedRange({1, 0});
  const size_t onDefaultTabs = ruler->markers().size();  // margins and first indent only
  EXPECT_EQ(onDefaultTabs, 3u);

  // Pressed at 100 points into the text, dragged to 150 and released on the ruler.
  const double origin = view->rulerOriginOffset();
  auto onRuler = [&](double x) {
    Point inWindow = view->convertPointToView({origin + x, 0}, nullptr);
    Point inRuler = ruler->convertPointFromView(inWindow, nullptr);
    return ruler->convertPointToView({inRuler.x, RectGetMidY(ruler->bounds())}, nullptr);
  };
  EventSource::shared().enqueue(Event::mouseEvent(EventType::LeftMouseDragged, onRuler(150), 0, window.get()));
  EventSource::shared().enqueue(Event::mouseEvent(EventType::LeftMouseUp, onRuler(150), 0, window.get()));
  Ref<Event> press = Event::mouseEvent(EventType::LeftMouseDown, onRuler(100), 0, window.get());
  window->sendEvent(*press);

  auto tabsAt = [&](size_t index) {
    return view->textStorage()->attributeAtIndex(ParagraphStyleAttributeName, index).asRef<ParagraphStyle>()->tabStops();
  };
  ASSERT_EQ(tabsAt(0).size(), 1u);
  EXPECT_NEAR(tabsAt(0)[0]->location(), 150, 0.01);
  EXPECT_EQ(tabsAt(0)[0]->tabStopType(), TextTabType::LeftTab);
  EXPECT_GT(tabsAt(10).size(), 1u);  // the next paragraph keeps the default stops
  // The text after the tab stands at the stop; the ruler shows the stop.
  LayoutManager* layout = view->layoutManager();
  EXPECT_NEAR(view->caretRectForCharacterIndex(4).origin.x + 0.5, origin + 150, 0.6);
  EXPECT_EQ(ruler->markers().size(), onDefaultTabs + 1);
  (void)layout;
  if (!qEnvironmentVariableIsEmpty("VG_UI_GRAB_DIR"))
    window->widget()->grab().save(qEnvironmentVariable("VG_UI_GRAB_DIR") + QStringLiteral("/zvtextview-ruler.png"));
  // One undo step takes the stop away and the default stops come back.
  QCoreApplication::processEvents();
  delegate.undo->undo();
  EXPECT_GT(tabsAt(0).size(), 1u);
  delegate.undo->redo();
  ASSERT_EQ(tabsAt(0).size(), 1u);

  // The stop's marker dragged to 200 moves the stop; dragged off the ruler, it goes.
  view->setSelectedRange({1, 0});
  ASSERT_EQ(ruler->markers().size(), onDefaultTabs + 1);
  Ref<ZVRulerMarker> tabMarker = ruler->markers().back();
  auto dragMarker = [&](double toX, double offY) {
    Rect r = tabMarker->imageRectInRuler();
    Point press = ruler->convertPointToView({RectGetMidX(r), RectGetMidY(r)}, nullptr);
    Point to = onRuler(toX);
    to.y += offY;
    EventSource::shared().enqueue(Event::mouseEvent(EventType::LeftMouseDragged, to, 0, window.get()));
    EventSource::shared().enqueue(Event::mouseEvent(EventType::LeftMouseUp, to, 0, window.get()));
    Ref<Event> down = Event::mouseEvent(EventType::LeftMouseDown, press, 0, window.get());
    window->sendEvent(*down);
  };
  dragMarker(200, 0);
  ASSERT_EQ(tabsAt(0).size(), 1u);
  EXPECT_NEAR(tabsAt(0)[0]->location(), 200, 0.01);
  tabMarker = ruler->markers().back();
  dragMarker(200, -120);  // well below the ruler
  EXPECT_EQ(tabsAt(0).size(), 0u);
  window->close();
}

}  // namespace
}  // namespace vg
