/*
 * Exercises a notification center that files registrations under an observer and a category on top
 * of the platform center. Adding an observer records the name and registers with the platform;
 * removing a category looks up its names and unregisters them there. Both centers are shared by
 * the whole process, so tests compare registration counts with an earlier count and clean up after
 * themselves. A plain post from another thread waits for the main run loop, while a post on the
 * main thread runs its observers before it returns.
 */
#include "Dozoruzidov/ZVFoundation/ZVNotificationCenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Platform/Foundation/RunLoop.h"

namespace vg {
namespace {

// Every instance takes the same address, so a new one lands where a dead one was.
class Recycled : public Object {
 public:
  // Hands out the same static storage without checking that it is free, so only one instance may
  // live at a time; a second would be built over the first.
  static void* operator new(size_t) { return slot; }
  static void operator delete(void*) {}
  void ping(const Notification&) { ++pings; }
  int pings = 0;
  // Aligned for the strictest ordinary type, as storage returned by operator new has to be. The
  // static_assert below stops the build if the class outgrows it.
  alignas(std::max_align_t) static inline unsigned char slot[256];
};
static_assert(sizeof(Recycled) <= sizeof(Recycled::slot));

const QString Ping = QStringLiteral("ZVTestPing");
const QString Pong = QStringLiteral("ZVTestPong");

// The class name is taken from an Objective-C or a C++ signature, and a suffix is joined to it
// with a colon. In "std::map<int, int> vg::Table<int, 2>::rows() const" the result is "Table<int,
// 2>", so neither the return type nor the spaces and commas inside the angle brackets may split
// the name. A free function gives its own name.
TEST(ZVNotificationCategory, ClassNameOfTheRegisteringFunction) {
  struct Case {
    const char* function;
    QString suffix;
    QString category;
  };
  const Case cases[] = {
      {"-[Image initWithCoder:]", QString(), "Image"},
      {"-[ImageManager(ImageStorage) cacheImageData:extension:error:]", QString(), "ImageManager"},
      {"-[Image initWithCoder:]", "CKScriptMetaDataCategory", "Image:CKScriptMetaDataCategory"},
      {"+[ZVFloatingWindow setUp]", QString(), "ZVFloatingWindow"},
      {"void vg::ZCKComicView::viewDidLoad()", QString(), "ZCKComicView"},
      {"vg::{anonymous}::Editor::~Editor()", "x", "Editor:x"},
      {"std::map<int, int> vg::Table<int, 2>::rows() const", QString(), "Table<int, 2>"},
      {"int freeFunction(int)", QString(), "freeFunction"},
      {nullptr, QString(), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ZVNotificationCategory(c.function, c.suffix), c.category) << c.function;
}

struct CenterFixture : ::testing::Test {
  // The body runs before the members are destroyed, so the observer is still alive while the
  // shared center drops its registrations.
  ~CenterFixture() override {
    center.removeObserver(observer.get());
  }
  size_t platformCount() const { return NotificationCenter::defaultCenter().registrationCount(); }
  ZVNotificationCenter& center = ZVNotificationCenter::defaultCenter();
  Ref<Recycled> observer = make<Recycled>();
};

TEST_F(CenterFixture, CategoriesRecordNamesOnceAndRemoveByName) {
  size_t before = platformCount();
  center.addObserverSelectorNameCategoryObject(observer.get(), &Recycled::ping, Ping, "A", nullptr);
  center.addObserverSelectorNameCategoryObject(observer.get(), &Recycled::ping, Ping, "A", nullptr);
  center.addObserverSelectorNameCategoryObject(observer.get(), &Recycled::ping, Pong, "B", nullptr);
  EXPECT_EQ(center.notificationNamesForObserverInCategory(observer.get(), "A"), QStringList{Ping});
  center.postNotificationNameObject(Ping, nullptr);
  EXPECT_EQ(observer->pings, 2);  // two platform registrations, one record

  // A category the observer does not have removes nothing; only an absent category means
  // everything, as shown further down.
  center.removeObserverCategory(observer.get(), "never used");
  EXPECT_EQ(center.categoriesForObserver(observer.get()), (QStringList{"A", "B"}));
  // One removal by name takes both platform registrations of Ping, so the two posts that follow
  // add only the call for Pong: 2 + 1 = 3.
  center.removeObserverCategory(observer.get(), "A");
  EXPECT_EQ(center.categoriesForObserver(observer.get()), QStringList{"B"});
  center.postNotificationNameObject(Ping, nullptr);
  center.postNotificationNameObject(Pong, nullptr);
  EXPECT_EQ(observer->pings, 3);

  // Removal goes by name for every sender: a name shared by two categories is unregistered
  // by either, while the other category still lists it.
  center.addObserverSelectorNameCategoryObject(observer.get(), &Recycled::ping, Pong, "C", nullptr);
  center.removeObserverCategory(observer.get(), "C");
  center.postNotificationNameObject(Pong, nullptr);
  EXPECT_EQ(observer->pings, 3);
  EXPECT_EQ(center.notificationNamesForObserverInCategory(observer.get(), "B"), QStringList{Pong});

  center.removeObserverCategory(observer.get(), QString());  // no category: everything
  EXPECT_TRUE(center.categoriesForObserver(observer.get()).isEmpty());
  EXPECT_EQ(platformCount(), before);
}

TEST_F(CenterFixture, SenderFilterAndRequiredArguments) {
  Ref<Object> sender = make<Object>();
  size_t before = platformCount();
  // An empty category and an empty name are each turned away before the platform center is
  // reached, so its count stays the same.
  center.addObserverSelectorNameCategoryObject(observer.get(), &Recycled::ping, Ping, "", nullptr);
  center.addObserverSelectorNameCategoryObject(observer.get(), &Recycled::ping, "", "A", nullptr);
  EXPECT_EQ(platformCount(), before);  // refused
  // Registered for one sender: the post without a sender is filtered out and only the second one
  // counts.
  center.addObserverSelectorNameCategoryObject(observer.get(), &Recycled::ping, Ping, "A", sender.get());
  center.postNotificationNameObject(Ping, nullptr);
  center.postNotificationNameObjectUserInfo(Ping, sender.get(), makeDictionary({{"k", Value(1)}}));
  EXPECT_EQ(observer->pings, 1);
}

TEST_F(CenterFixture, DeadObserversAreNeverCalledNorTheirRecordsInherited) {
  center.addObserverSelectorNameCategoryObject(observer.get(), &Recycled::ping, Ping, "A", nullptr);
  observer = nullptr;  // dies without removing itself
  center.postNotificationNameObject(Ping, nullptr);

  observer = make<Recycled>();  // the same address
  // Records matched by address alone would show "A" here, inherited from the dead observer.
  EXPECT_TRUE(center.categoriesForObserver(observer.get()).isEmpty());
  center.addObserverSelectorNameCategoryObject(observer.get(), &Recycled::ping, Pong, "B", nullptr);
  EXPECT_EQ(center.categoriesForObserver(observer.get()), QStringList{"B"});
  center.postNotificationNameObject(Ping, nullptr);
  center.postNotificationNameObject(Pong, nullptr);
  // The new object starts from zero and registered for Pong only, so a count of 2 would mean that
  // the dead observer's Ping had reached it.
  EXPECT_EQ(observer->pings, 1);
}

TEST_F(CenterFixture, BlockTokensAreRemovedByCategory) {
  int calls = 0;
  // The returned token takes the observer's place and is what removal by category needs later.
  Ref<Object> token = center.addObserverForNameObjectQueueCategoryUsingBlock(Ping, nullptr, nullptr, "Blocks",
                                                                            [&](const Notification&) { ++calls; });
  ASSERT_TRUE(token);
  center.postNotificationNameObject(Ping, nullptr);
  center.removeObserverCategory(token.get(), "Blocks");
  center.postNotificationNameObject(Ping, nullptr);
  EXPECT_EQ(calls, 1);
  // Without a category the block is not registered, and no token comes back.
  EXPECT_FALSE(center.addObserverForNameObjectQueueCategoryUsingBlock(Ping, nullptr, nullptr, "", [](const Notification&) {}));
}

TEST_F(CenterFixture, PostsFromOtherThreadsRunOnTheMainThreadLater) {
  std::vector<int> order;
  // Atomic because the block runs on both threads. The vector above needs no lock, since it is
  // filled on the main thread only.
  std::atomic<int> onMain{0}, offMain{0};
  Ref<Object> token = center.addObserverForNameObjectQueueCategoryUsingBlock(Ping, nullptr, nullptr, "Threads", [&](const Notification& n) {
    (RunLoop::isMainThread() ? onMain : offMain)++;
    if (RunLoop::isMainThread() && n.userInfo()) order.push_back(n.userInfo()->get("i").toInt());
  });
  center.postNotificationNameObject(Ping, nullptr);  // on the main thread: before the call returns
  EXPECT_EQ(onMain, 1);

  std::thread worker([&] {
    for (int i = 0; i < 4; ++i) center.postNotificationNameObjectUserInfo(Ping, nullptr, makeDictionary({{"i", Value(i)}}));
    // Not on the main thread: the observer runs here, before the post returns.
    center.postNotificationNameObjectUserInfoOnMainThread(Ping, nullptr, makeDictionary({{"i", Value(9)}}), false);
    // The four plain posts were only queued, so this one call comes from the direct post.
    EXPECT_EQ(offMain, 1);
  });
  worker.join();  // the main loop has not run: the queued posts are still waiting
  EXPECT_EQ(onMain, 1);
  // One call from the first post and four queued ones make five. Running the loop here is what
  // delivers them.
  EXPECT_TRUE(RunLoop::runUntil([&] { return onMain == 5; }, 5000));
  // The queued posts keep their order. The value 9 is absent because that call ran on the worker.
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(offMain, 1);
  // The block refers to local variables, so it has to be unregistered before they go out of scope.
  center.removeObserverCategory(token.get(), "Threads");
}

}  // namespace
}  // namespace vg
