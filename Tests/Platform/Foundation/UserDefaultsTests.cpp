/*
 * Tests the defaults store against a real file in a temporary folder, which the fixture selects
 * through an environment variable. Each test calls launch to imitate a program start with given
 * arguments, then reads and writes through the shared defaults object. A lookup tries the
 * arguments first, then the persistent domain, then the registered defaults; writes go to the
 * persistent domain and reach the file on synchronize. A file a test needs must be in place before
 * launch. Comparisons use sameValue where number type and key order matter.
 */
#include "Platform/Foundation/UserDefaults.h"

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <gtest/gtest.h>

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/UnifiedLog.h"
#include "Support/PipeWatch.h"
#include "TestSupport.h"
#include "ValueKinds.h"

namespace vg {
namespace {

class UserDefaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previous = qgetenv("VG_DEFAULTS_DIR");
    qputenv("VG_DEFAULTS_DIR", m_folder.path().toUtf8());
    UnifiedLog::setCaptureSink([](const LogEntry&) {});
  }
  void TearDown() override {
    // The variable is restored before the reset, so nothing set up from here on refers to the
    // temporary folder.
    qputenv("VG_DEFAULTS_DIR", m_previous);
    UserDefaults::resetStandardUserDefaults({});
    UnifiedLog::setCaptureSink(nullptr);
  }
  // Starts the defaults afresh with a program name in front, as in a real argument list. Changes
  // not yet synchronized are lost, which some tests rely on.
  UserDefaults& launch(const QStringList& arguments) {
    UserDefaults::resetStandardUserDefaults(QStringList{QStringLiteral("vignora")} + arguments);
    return UserDefaults::standardUserDefaults();
  }
  QString file() const { return m_folder.file(QStringLiteral("com.zevrant.vignora.plist")); }
  // ASSERT_TRUE needs a function returning void and leaves only this helper, so a failed write is
  // reported but the calling test goes on.
  void writeFile(const Value& domain) {
    ASSERT_TRUE(FileManager::writeFileAtomically(
        file(), PropertyListSerialization::dataWithPropertyList(domain, PropertyListFormat::Binary)));
  }

  // As a member it exists before SetUp asks for its path and is removed only after TearDown.
  test::TemporaryFolder m_folder;
  QByteArray m_previous;
};

TEST_F(UserDefaultsTest, ArgumentsAreParsedAsPropertyListTextOrKeptAsStrings) {
  // Arguments are read as pairs of a dashed name and a value. A value may itself begin with a
  // dash, as -5 does, and a name at the end without a value is dropped.
  UserDefaults& d = launch({"-ZVLoggingEnabled", "YES", "--gtest_color", "no", "-Level", "-5", "-Count",
                            "<integer>7</integer>", "-List", "<array><string>a</string><true/></array>", "-Odd",
                            "<notplist>", "-Full", R"(<?xml version="1.0"?><plist version="1.0"><real>1.5</real></plist>)",
                            "-Dangling"});
  EXPECT_TRUE(d.boolForKey("ZVLoggingEnabled"));
  EXPECT_TRUE(test::sameValue(d.objectForKey("ZVLoggingEnabled"), Value("YES")));
  // An option with two dashes is skipped together with its value, so it is not stored under a name
  // with one dash left.
  EXPECT_TRUE(d.objectForKey("-gtest_color").isNil());
  EXPECT_TRUE(test::sameValue(d.objectForKey("Level"), Value("-5")));
  // The stored object remains the string "-5"; the conversion happens in the getter.
  EXPECT_EQ(d.integerForKey("Level"), -5);
  // Integers in property list text come back as 64-bit numbers, type code 'q', and sameValue would
  // reject another code.
  EXPECT_TRUE(test::sameValue(d.objectForKey("Count"), Value::number(7, 'q')));
  EXPECT_TRUE(test::sameValue(d.objectForKey("List"), Value(makeArray({Value("a"), Value(true)}))));
  EXPECT_TRUE(test::sameValue(d.objectForKey("Odd"), Value("<notplist>")));
  EXPECT_DOUBLE_EQ(d.doubleForKey("Full"), 1.5);
  EXPECT_TRUE(d.objectForKey("Dangling").isNil());
}

TEST_F(UserDefaultsTest, DomainsAreSearchedArgumentPersistentRegistration) {
  writeFile(Value(makeDictionary({{QStringLiteral("K"), Value("persistent")}, {QStringLiteral("P"), Value(2.5)}})));
  UserDefaults& d = launch({"-K", "argument"});
  d.registerDefaults(Dictionary{{QStringLiteral("K"), Value("registered")}, {QStringLiteral("R"), Value(125)}});
  EXPECT_EQ(d.stringForKey("K"), QStringLiteral("argument"));
  EXPECT_DOUBLE_EQ(d.doubleForKey("P"), 2.5);
  EXPECT_EQ(d.integerForKey("R"), 125);

  // Writes go to the persistent domain, which the argument domain still hides.
  d.setObjectForKey(Value("changed"), "K");
  EXPECT_EQ(d.stringForKey("K"), QStringLiteral("argument"));
  launch({});
  d.registerDefaults(Dictionary{{QStringLiteral("K"), Value("registered")}});
  EXPECT_EQ(d.stringForKey("K"), QStringLiteral("persistent"));  // the change was never synchronized
  // Removing the persistent value uncovers the registered one beneath it.
  d.removeObjectForKey("K");
  EXPECT_EQ(d.stringForKey("K"), QStringLiteral("registered"));
  // K now comes from the registration and P from the file. R is missing because launch dropped the
  // earlier registration and only K was registered again.
  EXPECT_EQ(d.dictionaryRepresentation()->keys(), (QStringList{"K", "P"}));
}

TEST_F(UserDefaultsTest, SynchronizeWritesOnlyThePersistentDomain) {
  UserDefaults& d = launch({"-Arg", "1"});
  d.registerDefaults(Dictionary{{QStringLiteral("Reg"), Value(1)}});
  // The nested 3 is made with type code 'q' because that is what reading the file gives back.
  Value recent(makeArray({Value("a"), Value(makeDictionary({{QStringLiteral("n"), Value::number(3, 'q')}}))}));
  ASSERT_TRUE(d.setObjectForKey(recent, "Recent"));
  ASSERT_TRUE(d.setObjectForKey(Value::data("\x01\x02"), "Blob"));
  ASSERT_TRUE(d.synchronize());
  EXPECT_EQ(d.persistentDomainPath(), file());

  // The file is read directly, past the defaults object, to show that neither Arg nor Reg was
  // written. Key order counts in this comparison, so Recent must stay ahead of Blob, as they were
  // set.
  Value stored = PropertyListSerialization::propertyListWithData(*FileManager::readFile(file()));
  EXPECT_TRUE(test::sameValue(stored, Value(makeDictionary({{QStringLiteral("Recent"), recent},
                                                            {QStringLiteral("Blob"), Value::data("\x01\x02")}}))));
  launch({});
  EXPECT_TRUE(test::sameValue(Value(d.arrayForKey("Recent")), recent));
  EXPECT_EQ(d.dataForKey("Blob"), QByteArray("\x01\x02"));
}

TEST_F(UserDefaultsTest, ChangesPostTheNotificationAndStoredValuesAreCopies) {
  UserDefaults& d = launch({});
  int posts = 0;
  Ref<Object> token = NotificationCenter::defaultCenter().addObserverForName(
      UserDefaultsDidChangeNotification, &d, [&](const Notification&) { ++posts; });
  auto list = makeArray({Value(1)});
  d.setObjectForKey(Value(list), "L");
  // Neither the array passed in nor the one handed out shares storage with the defaults, so both
  // additions are lost and the count stays 1.
  list->push_back(Value(2));
  d.arrayForKey("L")->push_back(Value(3));
  EXPECT_EQ(d.arrayForKey("L")->size(), 1u);
  d.removeObjectForKey("L");
  d.removeObjectForKey("L");  // nothing left to change
  d.setObjectForKey(Value(), "Missing");
  // One post comes from storing L and one from its first removal. Removing it again, or storing
  // nil under an absent key, changes nothing and posts nothing.
  EXPECT_EQ(posts, 2);
  NotificationCenter::defaultCenter().removeObserver(token.get());
}

TEST_F(UserDefaultsTest, NonPropertyListValuesAreRefused) {
  UserDefaults& d = launch({});
  EXPECT_FALSE(d.setObjectForKey(Value(Point{1, 2}), "P"));
  // The check goes into containers: a null inside an array is enough to refuse the whole value.
  EXPECT_FALSE(d.setObjectForKey(Value(makeArray({Value::null()})), "P"));
  EXPECT_TRUE(d.objectForKey("P").isNil());
}

TEST_F(UserDefaultsTest, UnreadableFileGivesEmptyDomain) {
  // The second case is a well-formed property list, but its root is an array where a dictionary is
  // needed.
  for (const QByteArray& bytes : {QByteArray("not a plist"), PropertyListSerialization::dataWithPropertyList(
                                                                  Value(makeArray({Value(1)})), PropertyListFormat::XML)}) {
    ASSERT_TRUE(FileManager::writeFileAtomically(file(), bytes));
    UserDefaults& d = launch({"-A", "b"});
    EXPECT_EQ(d.dictionaryRepresentation()->keys(), QStringList{"A"});
    EXPECT_EQ(*FileManager::readFile(file()), bytes);  // left alone until something is stored
  }
}

// Only a regular file of bounded size is read, and a list that would expand without end
// is refused unread: a pipe, a link to an endless device, an oversized file or such a
// list leaves the domain empty at once, without waiting or reading on.
TEST_F(UserDefaultsTest, PipesDevicesAndExpandingListsGiveEmptyDomain) {
  const std::optional<QByteArray> expanding =
      FileManager::readFile(test::sourceDir() + QStringLiteral("/Tests/Platform/Foundation/Fixtures/SharedReferences.plist"));
  ASSERT_TRUE(expanding);
  const QByteArray path = QFile::encodeName(file());
  // Each case puts a different item at the path of the defaults file. The oversized one has
  // 8388609 bytes, a single byte over 8 MiB.
  const struct {
    const char* name;
    std::function<bool()> make;
  } cases[] = {
      {"pipe", [&] { return ::mkfifo(path.constData(), 0600) == 0; }},
      {"link to /dev/zero", [&] { return ::symlink("/dev/zero", path.constData()) == 0; }},
      {"over 8 MiB", [&] { return FileManager::writeFileAtomically(file(), QByteArray((8 << 20) + 1, ' ')); }},
      {"shared references", [&] { return FileManager::writeFileAtomically(file(), *expanding); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case left, since mkfifo and symlink fail on an existing path.
    FileManager::removeItem(file());
    ASSERT_TRUE(c.make());
    // Only the pipe is watched; for the other cases the list is empty and the count below stays 0.
    test::PipeWatch watch(QStringList{file()}.mid(0, c.name == std::string("pipe") ? 1 : 0));
    UserDefaults& d = launch({"-A", "b"});
    EXPECT_EQ(d.dictionaryRepresentation()->keys(), QStringList{"A"});
    EXPECT_EQ(watch.opened(), 0);
  }
}

TEST_F(UserDefaultsTest, TypedGetters) {
  UserDefaults& d = launch({"-S", "2.5", "-N", "<true/>", "-T", "true", "-Z", "no"});
  d.registerDefaults(Dictionary{{QStringLiteral("I"), Value(42)}, {QStringLiteral("D"), Value(makeDictionary())}});
  EXPECT_FLOAT_EQ(d.floatForKey("S"), 2.5f);
  EXPECT_EQ(d.integerForKey("S"), 2);
  // <true/> was parsed into a boolean, while "true" and "no" remain strings that the getter reads
  // as words.
  EXPECT_TRUE(d.boolForKey("N"));
  EXPECT_TRUE(d.boolForKey("T"));
  EXPECT_FALSE(d.boolForKey("Z"));
  EXPECT_FALSE(d.boolForKey("Absent"));
  EXPECT_EQ(d.stringForKey("I"), QStringLiteral("42"));
  // Numbers convert to text but containers do not: the result is nullopt, just as for an absent
  // key.
  EXPECT_EQ(d.stringForKey("D"), std::nullopt);
  EXPECT_EQ(d.stringForKey("Absent"), std::nullopt);
  EXPECT_TRUE(d.dictionaryForKey("D"));
  EXPECT_FALSE(d.arrayForKey("D"));
  EXPECT_EQ(d.dataForKey("S"), std::nullopt);
  EXPECT_EQ(d.valueForKey("I").toInt(), 42);
}

}  // namespace
}  // namespace vg
