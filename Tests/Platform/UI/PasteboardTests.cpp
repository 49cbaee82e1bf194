// Pasteboards and drops: named pasteboards stay in the process, the general one is
// the clipboard, promised data is fetched once, objects come back only as the classes
// the reader names, and drops of types nobody takes (or that do not decode) are refused.
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "Platform/Foundation/KeyedArchiver.h"
#include "Platform/UI/Pasteboard/DragAndDrop.h"
#include "Platform/UI/Pasteboard/Pasteboard.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

// What the tests copy: a page with a title.
class ClipPage : public Object {
  VG_OBJECT(ClipPage, Object)
 public:
  QString title;
  bool supportsCoding() const override { return true; }
  // The title is the page's whole archived state. The key must match the one in initWithCoder, so
  // a field added to this class needs a line in both methods or it is lost in a round trip.
  void encodeWithCoder(Coder& coder) const override { coder.encodeObjectForKey(Value(title), QStringLiteral("title")); }
  Ref<Object> initWithCoder(Coder& coder) override {
    title = coder.decodeObjectForKey(QStringLiteral("title")).string();
    // Decoding fills the object it is called on and hands that same object back, not a
    // replacement.
    return Ref<Object>(this);
  }
  template <class B> static void describe(B&) {}
};
VG_DEFINE_CLASS(ClipPage)

// A class a hostile clipboard might name: counts its instances.
class ClipIntruder : public Object {
  VG_OBJECT(ClipIntruder, Object)
 public:
  // Static, so it counts constructions across the process, including the one the test makes itself
  // to build an archive. It therefore has to be set back to 0 before the reads under test.
  static inline int made = 0;
  // Counting in the constructor catches an instance that is built and then thrown away, which a
  // check of the returned value would miss.
  ClipIntruder() { ++made; }
  bool supportsCoding() const override { return true; }
  Ref<Object> initWithCoder(Coder&) override { return Ref<Object>(this); }
  template <class B> static void describe(B&) {}
};
VG_DEFINE_CLASS(ClipIntruder)

// A view that takes dropped pages.
class PageDropView : public View, public DraggingDestination {
 public:
  std::vector<QString> dropped;
  int exits = 0;
  // Offers a copy without looking at the pasteboard, so malformed data of a registered type is not
  // turned away here; the null check in performDragOperation does that.
  unsigned draggingEntered(DraggingInfo&) override { return DragOperationCopy; }
  void draggingExited(DraggingInfo*) override { ++exits; }
  bool performDragOperation(DraggingInfo& info) override {
    // ClipPage is named twice: first as the pasteboard type to read, then as the one class the
    // reader lets the archive produce. Data that does not decode ends as a null page, and the drop
    // is refused before the dropped list changes.
    Ref<ClipPage> page = info.draggingPasteboard().readObject(QStringLiteral("ClipPage"), {"ClipPage"}).asRef<ClipPage>();
    if (!page) return false;
    dropped.push_back(page->title);
    return true;
  }
};

namespace {

Ref<ClipPage> page(const QString& title) {
  auto p = make<ClipPage>();
  p->title = title;
  return p;
}

TEST(Pasteboards, NamedPasteboardRoundTripsACustomTypeWithoutTheClipboard) {
  QClipboard* clipboard = QApplication::clipboard();
  // Set before the spy is attached, so this change is not counted and the later count of 0 covers
  // only the work on the named pasteboard.
  clipboard->setText(QStringLiteral("untouched"));
  QSignalSpy changes(clipboard, &QClipboard::dataChanged);
  Ref<Pasteboard> board = Pasteboard::pasteboardWithName(QStringLiteral("styles"));
  // Compares addresses: a second lookup of the name must give the same object, not another one
  // with equal contents.
  EXPECT_EQ(Pasteboard::pasteboardWithName(QStringLiteral("styles")).get(), board.get());
  board->clearContents();
  ASSERT_TRUE(board->writeObject(page(QStringLiteral("Cover")).get(), QStringLiteral("ClipPage")));
  EXPECT_EQ(board->types(), QStringList{"ClipPage"});
  Ref<ClipPage> back = board->readObject(QStringLiteral("ClipPage"), {"ClipPage"}).asRef<ClipPage>();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->title, QStringLiteral("Cover"));
  EXPECT_EQ(changes.count(), 0);
  EXPECT_EQ(clipboard->text(), QStringLiteral("untouched"));
  // Malformed type names are refused rather than turned into MIME types.
  for (const char* bad : {"", "a/b", "../x", "Page Name", "x;y"})
    EXPECT_FALSE(board->setData("1", QString::fromUtf8(bad))) << bad;
}

TEST(Pasteboards, GeneralPasteboardIsTheClipboardAndPromisedDataIsFetchedOnce) {
  Pasteboard& general = Pasteboard::generalPasteboard();
  // The general pasteboard is shared by the whole process and may still hold what an earlier test
  // put there.
  general.clearContents();
  int fetched = 0;
  QImage red(4, 4, QImage::Format_ARGB32);
  red.fill(Qt::red);
  QByteArray png;
  {
    // The inner scope ends the buffer's life before png is used, so the bytes are complete and can
    // be compared exactly with what the readers get back.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
  }
  ASSERT_TRUE(general.setString(QStringLiteral("Balloon text")));
  // Declared after the string is set, and both formats are expected below, so declaring a type has
  // to add to the contents rather than replace them. The provider holds fetched and png by
  // reference, so it must not run after this test returns.
  ASSERT_TRUE(general.declareTypes({PasteboardTypePNG}, [&](Pasteboard&, const QString&) {
    ++fetched;
    return png;
  }));
  // Declaring alone must not run the provider; nothing has asked for the image yet.
  EXPECT_EQ(fetched, 0);
  // The clipboard owns this object, and the pointer is good only until the contents change, so it
  // must not be used after the setMimeData call below.
  const QMimeData* clip = QApplication::clipboard()->mimeData();
  ASSERT_TRUE(clip);

  EXPECT_TRUE(clip->formats().contains("text/plain"));
  EXPECT_TRUE(clip->formats().contains("image/png"));
  EXPECT_EQ(clip->text(), QStringLiteral("Balloon text"));
  EXPECT_EQ(clip->data("image/png"), png);
  // The second request for the image, this time through the pasteboard instead of Qt's clipboard.
  // The count of 1 after it means both routes share the result of a single fetch.
  EXPECT_EQ(general.dataForType(PasteboardTypePNG), png);
  EXPECT_EQ(fetched, 1);

  // Another program's contents replace ours; we read them through the same calls.
  auto* foreign = new QMimeData();
  foreign->setText(QStringLiteral("from elsewhere"));
  // The clipboard takes ownership of the object, which is why it is allocated with new and not
  // deleted here.
  QApplication::clipboard()->setMimeData(foreign);
  EXPECT_EQ(general.stringForType(), QStringLiteral("from elsewhere"));
  // The image declared earlier must not show through once the clipboard has been replaced.
  EXPECT_TRUE(general.dataForType(PasteboardTypePNG).isEmpty());
}

TEST(Pasteboards, HostileClipboardCannotInstantiateOtherClasses) {
  // An archive of the right shape naming a class the reader did not allow.
  const QByteArray intruder = KeyedArchiver::archivedDataWithRootObject(Value(make<ClipIntruder>()));
  // One that hides the intruder inside an allowed page.
  Ref<ClipPage> carrier = page(QStringLiteral("x"));
  // The bytes are the archive of carrier, whose only encoded field is the title "x". Half of them
  // make the truncated case, and all of them serve the last read, which must succeed.
  const QByteArray nested = [&] {
    QByteArray data = KeyedArchiver::archivedDataWithRootObject(Value(carrier));
    return data;
  }();
  // Building the intruder archive above constructed one instance, so the count restarts here,
  // after the archives are made and before anything is read.
  ClipIntruder::made = 0;
  struct Case {
    const char* what;
    QByteArray data;
  };
  // The garbage case gives its length explicitly: 19 characters plus the terminating null make 20
  // bytes.
  const Case cases[] = {
      {"other class", intruder},
      {"garbage", QByteArray("bplist00\xff\xff\xff garbage", 20)},
      {"empty", QByteArray()},
      {"truncated", nested.left(nested.size() / 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* mime = new QMimeData();
    // Each case is stored under the very type the reader asks for, so a nil result has to come
    // from the contents and not from a missing type.
    mime->setData(QStringLiteral("application/x-vignora.ClipPage"), c.data);
    QApplication::clipboard()->setMimeData(mime);
    EXPECT_TRUE(Pasteboard::generalPasteboard().readObject(QStringLiteral("ClipPage"), {"ClipPage"}).isNil());
  }
  // A nil result alone would not show this: 0 means no intruder was constructed in any of the four
  // cases, not even briefly.
  EXPECT_EQ(ClipIntruder::made, 0);
  // The unrestricted page itself still reads.
  auto* mime = new QMimeData();
  mime->setData(QStringLiteral("application/x-vignora.ClipPage"), nested);
  QApplication::clipboard()->setMimeData(mime);
  // Shows that the nil results above are not simply a reader that fails on everything.
  Ref<ClipPage> back = Pasteboard::generalPasteboard().readObject(QStringLiteral("ClipPage"), {"ClipPage"}).asRef<ClipPage>();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->title, QStringLiteral("x"));
}

TEST(DragAndDrop, DropsGoToTheRegisteredViewAndUnknownOrMalformedDataIsRefused) {
  Ref<Window> window = Window::create(makeRect(100, 100, 300, 200), WindowStyleTitled);
  auto target = make<PageDropView>();
  target->initWithFrame(makeRect(100, 50, 100, 100));
  auto plain = View::create(makeRect(0, 0, 80, 80));
  window->contentView()->addSubview(target.get());
  window->contentView()->addSubview(plain.get());
  // Only target is registered. The plain view gets no types, so the good data dropped on it is
  // refused because of the place, not the contents.
  registerForDraggedTypes(target.get(), {QStringLiteral("ClipPage")});
  window->makeKeyAndOrderFront();
  QWidget* widget = window->widget();

  // Sends the enter event and then the drop, as a real drag would, and delivers both
  // synchronously, so the drop's answer can be read at once. The drop is sent whatever the enter
  // event answered. The events do not own the data, so the caller keeps it alive.
  auto drop = [&](QMimeData* data, QPoint at) {
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(widget, &enter);
    QDropEvent dropEvent(at, Qt::CopyAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(widget, &dropEvent);
    return dropEvent.isAccepted() && dropEvent.dropAction() != Qt::IgnoreAction;
  };
  // Widget points count y downward and view frames upward, hence 200 minus y. The first is (150,
  // 100) in the views' terms, inside target's 100 to 200 by 50 to 150; the second is (40, 40),
  // inside plain's 80 by 80.
  const QPoint onTarget(150, 200 - 100), onPlain(40, 200 - 40);

  QMimeData good;
  good.setData(QStringLiteral("application/x-vignora.ClipPage"),
               KeyedArchiver::archivedDataWithRootObject(Value(page(QStringLiteral("Dropped")))));
  QMimeData unknown;
  unknown.setData(QStringLiteral("application/x-unknown"), "1");
  QMimeData malformed;
  malformed.setData(QStringLiteral("application/x-vignora.ClipPage"), "not an archive");

  EXPECT_FALSE(drop(&unknown, onTarget));
  EXPECT_FALSE(drop(&malformed, onTarget));
  EXPECT_FALSE(drop(&good, onPlain));
  EXPECT_TRUE(drop(&good, onTarget));
  // A list of exactly one title also shows that the three refused drops recorded nothing.
  EXPECT_EQ(target->dropped, (std::vector<QString>{"Dropped"}));
  // A drag from inside the program reads the source pasteboard's promised data.
  Ref<Pasteboard> drag = Pasteboard::dragPasteboard();
  drag->clearContents();
  drag->declareTypes({QStringLiteral("ClipPage")}, [](Pasteboard&, const QString&) {
    return KeyedArchiver::archivedDataWithRootObject(Value(page(QStringLiteral("Promised"))));
  });
  // This data goes to neither the clipboard nor a QDrag, so the test has to delete it itself.
  std::unique_ptr<QMimeData> ours(drag->makeMimeData());
  EXPECT_TRUE(drop(ours.get(), onTarget));
  EXPECT_EQ(target->dropped.back(), QStringLiteral("Promised"));
  window->close();
}

}  // namespace
}  // namespace vg
