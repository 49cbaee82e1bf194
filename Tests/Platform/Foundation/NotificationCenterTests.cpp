/*
 * Posts notifications through the shared default center and counts what arrives, first with blocks
 * filtered by name and sender, then with a block registration held by a token. The center outlives
 * both tests while the blocks capture locals by reference, so each test ends its registrations
 * itself: one by letting the observer die, the other by removing its token.
 */
#include "Platform/Foundation/NotificationCenter.h"

#include <gtest/gtest.h>

namespace vg {
namespace {

TEST(NotificationCenter, DeliversByNameAndSenderAndSkipsDeadObservers) {
  NotificationCenter& nc = NotificationCenter::defaultCenter();
  Ref<Object> sender = make<Object>();
  Ref<Object> other = make<Object>();
  int any = 0, fromSender = 0;
  Ref<Object> observer = make<Object>();
  nc.addObserver(observer.get(), [&](const Notification&) { ++any; }, QStringLiteral("Ping"));
  nc.addObserver(observer.get(), [&](const Notification&) { ++fromSender; }, QStringLiteral("Ping"), sender.get());
  nc.postNotificationName(QStringLiteral("Ping"), sender.get());
  nc.postNotificationName(QStringLiteral("Ping"), other.get());
  nc.postNotificationName(QStringLiteral("Pong"), sender.get());
  // Both Pings reach the block without a sender filter, but only the first comes from the sender
  // the second block asks for; Pong matches neither name.
  EXPECT_EQ(any, 2);
  EXPECT_EQ(fromSender, 1);
  observer = nullptr;  // dies without removing itself
  nc.postNotificationName(QStringLiteral("Ping"), sender.get());
  EXPECT_EQ(any, 2);
}

TEST(NotificationCenter, BlockTokensAndRemoval) {
  NotificationCenter& nc = NotificationCenter::defaultCenter();
  DictionaryPtr seen;
  Ref<Object> token = nc.addObserverForName(QStringLiteral("Info"), nullptr,
                                            [&](const Notification& n) { seen = n.userInfo(); });
  nc.postNotificationName(QStringLiteral("Info"), nullptr, makeDictionary({{QStringLiteral("k"), Value(1)}}));
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->get(QStringLiteral("k")).toInt(), 1);
  seen = nullptr;
  nc.removeObserver(token.get());
  nc.postNotificationName(QStringLiteral("Info"));
  EXPECT_FALSE(seen);
}

}  // namespace
}  // namespace vg
