/*
 * Decodes controllers from a coder backed by a plain dictionary, so each test spells out exactly
 * which archive keys are present. The coder converts the stored value to the type asked for. The
 * tests then check the state that initWithCoder leaves behind or, for the defaults controller,
 * which object it returns.
 */
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVFoundation/Controllers/ZVDictionaryController.h"
#include "Dozoruzidov/ZVFoundation/Controllers/ZVUserDefaultsController.h"
#include "Platform/Foundation/Coder.h"

namespace vg::test {
namespace {

// Answers the keys of a dictionary, as an archive would.
class DictionaryCoder : public DecodingCoder {
 public:
  // Passing false for keyed makes the coder report no keyed coding, whatever values it holds.
  DictionaryCoder(Dictionary values, bool keyed = true) : m_values(std::move(values)), m_keyed(keyed) {}
  bool allowsKeyedCoding() const override { return m_keyed; }
  bool containsValueForKey(const QString& key) override { return m_values.contains(key); }
  Value decodeObjectForKey(const QString& key) override { return m_values.get(key); }
  bool decodeBoolForKey(const QString& key) override { return m_values.get(key).toBool(); }
  int32_t decodeInt32ForKey(const QString& key) override { return m_values.get(key).toInt(); }
  int64_t decodeInt64ForKey(const QString& key) override { return m_values.get(key).toInt64(); }
  float decodeFloatForKey(const QString& key) override { return m_values.get(key).toFloat(); }
  double decodeDoubleForKey(const QString& key) override { return m_values.get(key).toDouble(); }

 private:
  Dictionary m_values;
  bool m_keyed;
};

TEST(ControllerDecoding, ArrayControllerFlagsAndPreparedContent) {
  DictionaryCoder coder({{"NSEditable", true},
                         {"NSAvoidsEmptySelection", true},
                         {"NSSelectsInsertedObjects", true},
                         {"NSAlwaysUsesMultipleValuesMarker", true},
                         {"NSAutomaticallyPreparesContent", true}});
  auto c = make<ZVArrayController>();
  c->initWithCoder(coder);
  // The coder names no class, so this is the fallback, and the object prepared below is therefore
  // a dictionary.
  EXPECT_EQ(c->objectClassName(), QStringLiteral("NSMutableDictionary"));
  EXPECT_TRUE(c->isEditable());
  EXPECT_TRUE(c->avoidsEmptySelection());
  // The coder has no entry for this flag or for automatic rearranging, and both end up off.
  EXPECT_FALSE(c->preservesSelection());
  EXPECT_TRUE(c->alwaysUsesMultipleValuesMarker());
  EXPECT_FALSE(c->automaticallyRearrangesObjects());
  ASSERT_EQ(c->contentArray()->size(), 1u);  // prepared with one new object
  EXPECT_TRUE((*c->contentArray())[0].isDictionary());

  DictionaryCoder plain({{"NSExcludedKeys", Value(makeArray({"secret"}))}});
  auto d = make<ZVDictionaryController>();
  d->initWithCoder(plain);
  EXPECT_EQ(d->contentArray()->size(), 0u);
  d->setContent(Value(makeDictionary({{"secret", 1}, {"open", 2}})));
  // The decoded exclusion hides "secret", so only "open" of the two entries gets a row.
  EXPECT_EQ(d->arrangedObjects().count(), 1u);
}

TEST(ControllerDecoding, UserDefaultsControllerSharedOrNone) {
  auto c = make<ZVUserDefaultsController>();
  DictionaryCoder shared({{"NSSharedInstance", true}});
  // initWithCoder may return an object other than its receiver, so a caller has to keep the
  // result.
  EXPECT_EQ(c->initWithCoder(shared).get(), &ZVUserDefaultsController::sharedUserDefaultsController());
  DictionaryCoder own({});
  EXPECT_EQ(c->initWithCoder(own).get(), c.get());
  DictionaryCoder unkeyed({}, false);
  EXPECT_FALSE(c->initWithCoder(unkeyed));
}

}  // namespace
}  // namespace vg::test
