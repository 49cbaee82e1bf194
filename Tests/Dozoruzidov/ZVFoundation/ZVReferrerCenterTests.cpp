/*
 * Tests a registry of back-references: for each target it records which objects refer to it and
 * under which keys. When a target dies, the keys that still hold it are cleared through their
 * setters; when a referrer dies, its records are dropped. Both deaths are noticed through a
 * callback object attached to the watched object as an association, which hands the address to a
 * tracker. Some tests use the shared center and others make their own, so that its description
 * holds nothing but their own records.
 */
#include "Dozoruzidov/ZVFoundation/ZVReferrerCenter.h"

#include <gtest/gtest.h>

#include <thread>

#include "Platform/Foundation/StringFormat.h"

namespace vg {
namespace {

// Holds its parent weakly, as back-references should be held.
class RefLayer : public Object {
  VG_OBJECT(RefLayer, Object)
 public:
  // The registry knows the property only by its key, so the name has to be in the class
  // description for clearing to reach the setter.
  static void describe(ClassBuilder<RefLayer>& b) { b.property("superlayer", &RefLayer::superlayer, &RefLayer::setSuperlayer); }
  Ref<RefLayer> superlayer() const { return m_superlayer.lock(); }
  void setSuperlayer(Ref<RefLayer> layer) {
    ++setterCalls;
    // The assignment happens inside the change block, so observers of the key are told about it.
    changeValueForKey(QStringLiteral("superlayer"), [&] { m_superlayer = WeakRef<RefLayer>(layer); });
  }
  // A weak parent reads as null after its death even if nobody clears it. The count of setter
  // calls is what shows whether the registry acted.
  int setterCalls = 0;

 private:
  WeakRef<RefLayer> m_superlayer;
};
VG_DEFINE_CLASS(RefLayer)

class DeathLog : public ZVDeallocTracker {
 public:
  // The object is on its way out, so the pointer serves as an identity and is not to be
  // dereferenced.
  void objectDied(const void* object) override { deaths.push_back(object); }
  std::vector<const void*> deaths;
};

const QString Superlayer = QStringLiteral("superlayer");

// A sublayer registered under its parent, both alive.
struct Pair {
  // Members are destroyed in reverse order, so at the end of a scope the sublayer goes first and
  // its records are gone before the parent dies.
  Ref<RefLayer> parent = make<RefLayer>();
  Ref<RefLayer> sub = make<RefLayer>();
  Pair() {
    sub->setSuperlayer(parent);
    ZVReferrerCenter::defaultCenter().addReferrerToObjectWithKey(sub.get(), parent.get(), Superlayer);
    // Starts the count afresh, so that tests see only the calls made after registration.
    sub->setterCalls = 0;
  }
};

TEST(ZVDeallocCallback, ReportsIdentityOnceAndOnlyToALiveTracker) {
  // Only the address of this variable matters as the association's key; it is static so that the
  // address stays the same.
  static const char key = 0;
  Ref<DeathLog> log = make<DeathLog>();
  const void* address = nullptr;
  {
    Ref<RefLayer> object = make<RefLayer>();
    address = object.get();
    ZVDeallocCallback::setTrackerForObjectAssociation(log.get(), object.get(), &key);
    Object* first = object->associatedObject(&key).get();
    ZVDeallocCallback::setTrackerForObjectAssociation(log.get(), object.get(), &key);
    EXPECT_EQ(object->associatedObject(&key).get(), first);  // one callback per object and key
    EXPECT_TRUE(log->deaths.empty());
  }
  // Two registrations under the same key still report a single death.
  EXPECT_EQ(log->deaths, std::vector<const void*>{address});

  // A tracker that died first is not called.
  Ref<RefLayer> survivor = make<RefLayer>();
  {
    Ref<DeathLog> shortLived = make<DeathLog>();
    // The callback does not keep its tracker alive, so the log dies at the end of this block while
    // the survivor still carries the callback.
    ZVDeallocCallback::setTrackerForObjectAssociation(shortLived.get(), survivor.get(), &key);
  }
  survivor = nullptr;  // must not touch the freed tracker
}

TEST(ZVReferrerCenter, TargetDeathClearsKeysThatStillHoldIt) {
  Pair p;
  Ref<RefLayer> other = make<RefLayer>();
  Pair moved;
  moved.sub->setSuperlayer(other);  // changed to another object since registration
  moved.sub->setterCalls = 0;

  // Taken before the parent goes, because afterwards the registry can only be asked by address.
  const Object* parentAddress = p.parent.get();
  p.parent = nullptr;
  EXPECT_FALSE(p.sub->superlayer());
  EXPECT_EQ(p.sub->setterCalls, 1);  // cleared by the registry, observers hear it
  EXPECT_FALSE(ZVReferrerCenter::defaultCenter().referencesToObject(parentAddress));

  // The registry still lists this sublayer under the old parent. It compares the key's present
  // value with the dying target before clearing, so the newer parent stays and no setter runs.
  moved.parent = nullptr;
  EXPECT_EQ(moved.sub->superlayer(), other);
  EXPECT_EQ(moved.sub->setterCalls, 0);
}

TEST(ZVReferrerCenter, ReferrerDeathDropsItsRecordsFirst) {
  Pair p;
  const Object* subAddress = p.sub.get();
  p.sub = nullptr;
  // The target's entry went with its last referrer; the parent's death finds nothing.
  EXPECT_FALSE(ZVReferrerCenter::defaultCenter().referencesToObject(p.parent.get()));
  EXPECT_FALSE(ZVReferrerCenter::defaultCenter().referencesToObject(subAddress));
  p.parent = nullptr;
}

TEST(ZVReferrerCenter, ExplicitRemovals) {
  ZVReferrerCenter& center = ZVReferrerCenter::defaultCenter();
  Pair p;
  center.removeReferrerToObject(p.sub.get(), p.parent.get());
  EXPECT_FALSE(p.sub->superlayer());
  // An empty optional means that the target has no entry, while an empty list means an entry
  // without referrers.
  auto left = center.referencesToObject(p.parent.get());
  ASSERT_TRUE(left);  // the target stays, with no referrers
  EXPECT_TRUE(left->empty());

  Pair q;
  // Clears the key as the call above does, but also drops the target's entry.
  center.removeAllReferrersToObject(q.parent.get());
  EXPECT_FALSE(q.sub->superlayer());
  EXPECT_FALSE(center.referencesToObject(q.parent.get()));

  Pair r;
  center.removeReferrer(r.sub.get());  // forgets without clearing
  EXPECT_EQ(r.sub->superlayer(), r.parent);
  EXPECT_FALSE(center.referencesToObject(r.parent.get()));
  // With the record forgotten, the parent's death finds nobody to clear, so the setter is not
  // called.
  r.parent = nullptr;
  EXPECT_EQ(r.sub->setterCalls, 0);
}

TEST(ZVReferrerCenter, MissingArgumentsAndRepeatedRegistrations) {
  Ref<ZVReferrerCenter> center = make<ZVReferrerCenter>();
  Ref<RefLayer> target = make<RefLayer>();
  Ref<RefLayer> referrer = make<RefLayer>();
  const void* association = ZVDeallocCallback::referrerTrackerAssociation();

  center->addReferrerToObjectWithKey(nullptr, target.get(), Superlayer);
  center->addReferrerToObjectWithKey(referrer.get(), nullptr, Superlayer);
  EXPECT_FALSE(center->referencesToObject(target.get()));
  // A refused registration must not leave a callback behind on the argument that was present.
  EXPECT_FALSE(target->associatedObject(association));
  EXPECT_FALSE(referrer->associatedObject(association));

  center->addReferrerToObjectWithKey(referrer.get(), target.get(), Superlayer);
  Object* callback = referrer->associatedObject(association).get();
  center->addReferrerToObjectWithKey(referrer.get(), target.get(), Superlayer);
  // A registration without a key is recorded too, though it names no property.
  center->addReferrerToObjectWithKey(referrer.get(), target.get(), std::nullopt);
  EXPECT_EQ(referrer->associatedObject(association).get(), callback);
  auto refs = center->referencesToObject(target.get());
  ASSERT_TRUE(refs && refs->size() == 1);
  EXPECT_EQ((*refs)[0].referrerObject, referrer.get());
  // Repeated keys are kept, in the order they were added, under a single entry for the referrer.
  EXPECT_EQ((*refs)[0].referrerKeys,
            (std::vector<std::optional<QString>>{Superlayer, Superlayer, std::nullopt}));

  QString before = center->description();
  Ref<RefLayer> stranger = make<RefLayer>();
  center->removeReferrer(stranger.get());
  EXPECT_EQ(center->description(), before);
  center->removeAllReferrersToObject(target.get());
}

TEST(ZVReferrerCenter, Description) {
  Ref<ZVReferrerCenter> center = make<ZVReferrerCenter>();
  EXPECT_EQ(center->description(), stringWithFormat("%p\n", static_cast<const void*>(center.get())));
  Ref<RefLayer> target = make<RefLayer>();
  Ref<RefLayer> referrer = make<RefLayer>();
  center->addReferrerToObjectWithKey(referrer.get(), target.get(), Superlayer);
  center->addReferrerToObjectWithKey(referrer.get(), target.get(), std::nullopt);
  // The target comes first with its class name, then one line for each recorded key. A missing key
  // prints as (null).
  EXPECT_EQ(center->description(),
            stringWithFormat("%p\n RefLayer:%p:\n    <RefLayer:%p>.superlayer\n    <RefLayer:%p>.(null)\n",
                             static_cast<const void*>(center.get()), static_cast<const void*>(target.get()),
                             static_cast<const void*>(referrer.get()), static_cast<const void*>(referrer.get())));
  center->removeAllReferrersToObject(target.get());
}

TEST(ZVReferrerCenter, DeathsOnSeveralThreads) {
  // A shared parent whose children come and go on several threads, some dying
  // before it and some after.
  Ref<RefLayer> parent = make<RefLayer>();
  std::vector<Ref<RefLayer>> survivors(8);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 300; ++i) {
        // A pair private to this thread makes unrelated entries come and go while the shared
        // parent's entry is being changed.
        Pair local;
        Ref<RefLayer> sub = make<RefLayer>();
        sub->setSuperlayer(parent);
        ZVReferrerCenter::defaultCenter().addReferrerToObjectWithKey(sub.get(), parent.get(), Superlayer);
        // In every third round the target dies before its referrer; in the others the sublayer
        // goes first as the pair is destroyed.
        if (i % 3 == 0) local.parent = nullptr;
        // Each thread writes only its own element of a vector sized beforehand, so no lock is
        // needed.
        if (i == 299) survivors[t] = sub;
      }
    });
  }
  for (std::thread& th : threads) th.join();
  auto refs = ZVReferrerCenter::defaultCenter().referencesToObject(parent.get());
  ASSERT_TRUE(refs);
  // Of 8 * 300 = 2400 children only the last one of each thread is left, which makes 8.
  EXPECT_EQ(refs->size(), survivors.size());  // every dead child's records are gone
  parent = nullptr;
  for (const Ref<RefLayer>& sub : survivors) EXPECT_FALSE(sub->superlayer());
}

}  // namespace
}  // namespace vg
