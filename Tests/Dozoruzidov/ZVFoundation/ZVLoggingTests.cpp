/*
 * Tests the logging gate, the text of log entries, the set-up from launch arguments, and two
 * queries on runtime class information. A message first has to pass the level threshold and, at
 * debug level, the function-name filter; only then is it formatted and written. Threshold and
 * filter are shared by the whole process, so the tests set them explicitly or reset them before
 * checking. Log output is captured by the base fixture and read back through texts(), one string
 * per entry.
 */
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <thread>

#include "LoggingTestSupport.h"
#include "Platform/Foundation/Runtime.h"

namespace vg {
namespace {

// Root of a three-level class chain for the runtime queries. It declares one writable property and
// one that can only be read, and the subclasses add none of their own.
class LogTestShape : public Object {
  VG_OBJECT(LogTestShape, Object)
 public:
  double width() const { return m_width; }
  void setWidth(double w) { m_width = w; }
  Point origin() const { return {}; }
  static void describe(ClassBuilder<LogTestShape>& b) {
    b.property("width", &LogTestShape::width, &LogTestShape::setWidth).property("origin", &LogTestShape::origin);
  }

 private:
  double m_width = 0;
};
class LogTestPanel : public LogTestShape {
  VG_OBJECT(LogTestPanel, LogTestShape)
 public:
  static void describe(ClassBuilder<LogTestPanel>&) {}
};
class LogTestBalloon : public LogTestPanel {
  VG_OBJECT(LogTestBalloon, LogTestPanel)
 public:
  static void describe(ClassBuilder<LogTestBalloon>&) {}
};
// Stands outside the chain, so a query for subclasses of the shape must not return it.
class LogTestLoner : public Object {
  VG_OBJECT(LogTestLoner, Object)
};
VG_DEFINE_CLASS(LogTestShape)
VG_DEFINE_CLASS(LogTestPanel)
VG_DEFINE_CLASS(LogTestBalloon)
VG_DEFINE_CLASS(LogTestLoner)

using LoggingTest = test::CapturedLogTest;

// A message passes when its level is at least the threshold. Level 9 lies beyond the named ones
// and still passes at FATAL, so the comparison is purely numeric.
TEST_F(LoggingTest, GateComparesLevelWithThreshold) {
  const struct {
    uint32_t threshold, level;
    bool passes;
  } cases[] = {
      {ZVLogLevelWarn, ZVLogLevelInfo, false}, {ZVLogLevelWarn, ZVLogLevelDebug, false},
      {ZVLogLevelWarn, ZVLogLevelWarn, true},  {ZVLogLevelWarn, ZVLogLevelError, true},
      {ZVLogLevelWarn, ZVLogLevelFatal, true}, {ZVLogLevelTrace, ZVLogLevelTrace, true},
      {ZVLogLevelInfo, ZVLogLevelTrace, false}, {ZVLogLevelFatal, 9, true},
  };
  for (const auto& c : cases) {
    ZVLogSetThreshold(c.threshold);
    EXPECT_EQ(ZVShouldLog(c.level, "void f()"), c.passes) << c.threshold << " " << c.level;
  }
}

TEST_F(LoggingTest, DebugFilterNarrowsDebugMessagesOnly) {
  // The filter is cut at commas without trimming, and a part must occur in the function text with
  // the same case. "Page, Element" therefore looks for " Element" with its blank, which
  // "vg::Element::draw()" lacks and "vg:: Element*" has. Empty parts match nothing, so "," blocks
  // all debug messages shown here, while an entirely empty filter blocks none. INFO and even the
  // lower TRACE ignore the filter.
  const struct {
    const char* filter;  // nullptr: none
    uint32_t level;
    const char* function;
    bool passes;
  } cases[] = {
      {"Page,Element", ZVLogLevelDebug, "void vg::ZVLRUTable::setObjectForKey()", false},
      {"Page,Element", ZVLogLevelDebug, "-[Page setTitle:]", true},
      {"Page,Element", ZVLogLevelDebug, "void vg::Element::draw()", true},
      {"Page,Element", ZVLogLevelInfo, "void vg::ZVLRUTable::setObjectForKey()", true},
      {"Page,Element", ZVLogLevelTrace, "void vg::ZVLRUTable::setObjectForKey()", true},
      {"Page,", ZVLogLevelDebug, "void vg::Element::draw()", false},
      {"Page,", ZVLogLevelDebug, "void vg::Page::draw()", true},
      {"Page, Element", ZVLogLevelDebug, "void vg::Element::draw()", false},
      {"Page, Element", ZVLogLevelDebug, "void vg::Page::add(vg:: Element*)", true},
      {"page", ZVLogLevelDebug, "void vg::Page::draw()", false},
      {",", ZVLogLevelDebug, "void vg::Page::draw()", false},
      {"", ZVLogLevelDebug, "void f()", true},
      {nullptr, ZVLogLevelDebug, "void f()", true},
  };
  for (const auto& c : cases) {
    // With the threshold at its lowest, only the filter can refuse a message here.
    ZVLogSetThreshold(ZVLogLevelTrace);
    QString text = c.filter ? QString::fromUtf8(c.filter) : QString();
    ZVLogSetDebugFilter(c.filter ? &text : nullptr);
    EXPECT_EQ(ZVShouldLog(c.level, c.function), c.passes) << (c.filter ? c.filter : "none") << " / " << c.function;
  }
}

TEST_F(LoggingTest, LevelNames) {
  // Numbers past FATAL fall back to "DEBUG".
  EXPECT_EQ((QStringList{ZVLoggingLevelName(0), ZVLoggingLevelName(1), ZVLoggingLevelName(2), ZVLoggingLevelName(3),
                         ZVLoggingLevelName(4), ZVLoggingLevelName(5), ZVLoggingLevelName(6), ZVLoggingLevelName(9)}),
            (QStringList{"TRACE", "DEBUG", "INFO", "WARN", "ERROR", "FATAL", "DEBUG", "DEBUG"}));
}

int gFormatted = 0;
// Counts how often the argument is evaluated, which shows whether a log site did any work for a
// refused message.
QString countedMessage() {
  ++gFormatted;
  return QStringLiteral("built");
}
// The expected entry contains this function's name and namespace, so renaming or moving it means
// changing the pattern in the test below.
void logSite() { ZVLogInfo("message %d %@", 5, countedMessage()); }

TEST_F(LoggingTest, SitesFormatOnlyAfterTheGateAndWriteTheSiteForm) {
  gFormatted = 0;
  logSite();  // INFO under WARN: refused before formatting
  EXPECT_EQ(gFormatted, 0);
  EXPECT_TRUE(texts().isEmpty());
  ZVLogSetThreshold(ZVLogLevelInfo);
  logSite();
  EXPECT_EQ(gFormatted, 1);
  ASSERT_EQ(texts().size(), 1);
  // Compilers spell the unnamed namespace differently, so both forms are accepted. The line number
  // is left open, so edits above the site don't break the match.
  QRegularExpression form(QStringLiteral(R"(^INFO: void vg::(\{anonymous\}|\(anonymous namespace\))::logSite\(\) line: \d+ \| message 5 built$)"));
  EXPECT_TRUE(form.match(texts()[0]).hasMatch()) << texts()[0].toStdString();
}

TEST_F(LoggingTest, DefaultsConfigureThresholdAndFilter) {
  const struct {
    QStringList arguments;
    bool enabled;
    uint32_t threshold;
    // An absent value means no filter at all, while QString() stands for one that is present but
    // empty. Only the rows that end at DEBUG replace the empty filter: with the given text, or
    // with none if the argument is missing. At TRACE the argument "Page" is not taken over.
    std::optional<QString> filter;
  } cases[] = {
      {{}, false, ZVLogLevelWarn, QString()},
      {{"-ZVLoggingEnabled", "NO", "-ZVLoggingLevel", "TRACE"}, false, ZVLogLevelWarn, QString()},
      {{"-ZVLoggingLevel", "DEBUG", "-ZVDebugFilter", "Page"}, false, ZVLogLevelWarn, QString()},
      {{"-ZVLoggingEnabled", "YES"}, true, ZVLogLevelInfo, QString()},
      {{"-ZVLoggingEnabled", "YES", "-ZVLoggingLevel", "INFO"}, true, ZVLogLevelInfo, QString()},
      {{"-ZVLoggingEnabled", "YES", "-ZVLoggingLevel", "verbose"}, true, ZVLogLevelInfo, QString()},
      {{"-ZVLoggingEnabled", "YES", "-ZVLoggingLevel", "debug"}, true, ZVLogLevelDebug, std::nullopt},
      {{"-ZVLoggingEnabled", "YES", "-ZVLoggingLevel", "DEBUG", "-ZVDebugFilter", "Page,Element"}, true, ZVLogLevelDebug,
       QStringLiteral("Page,Element")},
      {{"-ZVLoggingEnabled", "YES", "-ZVLoggingLevel", "TRACE", "-ZVDebugFilter", "Page"}, true, ZVLogLevelTrace, QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(u' ').toStdString());
    // Each row starts from fresh state; otherwise the filter or threshold of the previous row
    // could pass for this one's result.
    detail::resetLoggingState();
    launch(c.arguments);
    // A known starting point: rows with logging disabled must leave WARN in place, and enabled
    // ones must move away from it. An unknown level such as "verbose" ends at INFO, and lower-case
    // "debug" is understood.
    ZVLogSetThreshold(ZVLogLevelWarn);
    EXPECT_EQ(ZVLogEstablishDefaultLogging(), c.enabled);
    EXPECT_EQ(ZVLogThreshold(), c.threshold);
    EXPECT_EQ(ZVLogDebugFilter(), c.filter);
    QString banner = ZVLogGenerateBanner(c.enabled);
    EXPECT_TRUE(banner.endsWith(QStringLiteral(" logging at level ") + (c.enabled ? ZVLoggingLevelName(c.threshold) : "WARN")))
        << banner.toStdString();
  }
}

TEST_F(LoggingTest, StartUpWritesOneBannerAndTheDebugFilterLine) {
  launch({"-ZVLoggingEnabled", "YES", "-ZVLoggingLevel", "DEBUG"});
  // Called twice on purpose. The banner appears once, but the filter line is written on each call,
  // which makes three entries with the last two equal.
  ZVDetermineReleaseLoggingLevel();
  ZVDetermineReleaseLoggingLevel();
  QStringList lines = texts();
  ASSERT_EQ(lines.size(), 3) << lines.join(u'\n').toStdString();
  QRegularExpression banner(QStringLiteral(R"(^INFO: com\.zevrant\.vignora \d+\.\d+\.\d+ \(\S+\) \[OS: .+\] logging at level DEBUG$)"));
  EXPECT_TRUE(banner.match(lines[0]).hasMatch()) << lines[0].toStdString();
  // "(null)" is how an absent filter is printed, since no filter argument was given at launch.
  QRegularExpression filterLine(QStringLiteral(R"(^INFO: void ZVDetermineReleaseLoggingLevel\(void\) line: \d+ \| Debug filter: \(null\)$)"));
  EXPECT_TRUE(filterLine.match(lines[1]).hasMatch()) << lines[1].toStdString();
  EXPECT_EQ(lines[2], lines[1]);
  EXPECT_TRUE(ZVShouldLog(ZVLogLevelDebug, "void anything()"));
}

TEST_F(LoggingTest, BannerIsWrittenAtEveryThreshold) {
  launch({"-ZVLoggingEnabled", "NO"});
  ZVDetermineReleaseLoggingLevel();
  // The banner gets through although the threshold stays at WARN. Below DEBUG there is no filter
  // line, so it is the only entry.
  ASSERT_EQ(texts().size(), 1);
  EXPECT_TRUE(texts()[0].endsWith(QStringLiteral("logging at level WARN")));
  EXPECT_EQ(ZVLogThreshold(), ZVLogLevelWarn);
}

TEST_F(LoggingTest, ConcurrentWritersEachWriteOneEntry) {
  ZVLogSetThreshold(ZVLogLevelTrace);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 50; ++i) ZVLogDebug("thread %d entry %d", t, i);
    });
  for (auto& thread : threads) thread.join();
  // Eight threads with 50 entries each make 400. A lost, split or merged entry would change the
  // count.
  EXPECT_EQ(texts().size(), 400);
}

TEST_F(LoggingTest, TestingSwitchAndFolderComeFromDefaults) {
  launch({"-testing", "YES", "-testDir", "/tmp/exports"});
  EXPECT_TRUE(ZVAppIsTesting());
  EXPECT_EQ(ZVTestingDirectory(), QStringLiteral("/tmp/exports"));
  // A second launch without arguments must bring both answers back to their defaults, so neither
  // may be remembered from the first.
  launch({});
  EXPECT_FALSE(ZVAppIsTesting());
  EXPECT_EQ(ZVTestingDirectory(), std::nullopt);
}

TEST(ZVRuntimeQueries, SubclassesOfAClass) {
  const Class& shape = LogTestShape::staticClass();
  const Class& panel = LogTestPanel::staticClass();
  const Class& balloon = LogTestBalloon::staticClass();
  // The result is dropped: the unrelated class has merely been asked for before the queries, and
  // must still not turn up in them.
  LogTestLoner::staticClass();
  // Indirect subclasses are included, the class itself is not: the shape gives panel and balloon,
  // and the balloon gives an empty set.
  EXPECT_EQ(ZVSubclassesOfClasses(shape), (QSet<const Class*>{&panel, &balloon}));
  EXPECT_EQ(ZVSubclassesOfClasses(panel), QSet<const Class*>{&balloon});
  EXPECT_TRUE(ZVSubclassesOfClasses(balloon).isEmpty());
}

TEST(ZVRuntimeQueries, TypeOfADeclaredProperty) {
  EXPECT_EQ(ZVRuntimeTypeForMethodFromClass("width", LogTestShape::staticClass()), QByteArray("d"));
  // The property is declared two levels up, so the lookup has to climb the superclasses. The
  // answer describes a structure of two doubles.
  EXPECT_EQ(ZVRuntimeTypeForMethodFromClass("origin", LogTestBalloon::staticClass()), QByteArray("{CGPoint=dd}"));
  EXPECT_TRUE(ZVRuntimeTypeForMethodFromClass("height", LogTestShape::staticClass()).isNull());
  // An attribute string whose first comma is at index 1.
  Class odd(QStringLiteral("LogTestOdd"), nullptr, nullptr);
  PropertyInfo untyped;
  untyped.name = QStringLiteral("blank");
  odd.addProperty(untyped);
  // Nothing stands between "T" and the comma, so there is no type to report. The query must then
  // return a null array, the same answer as for an unknown property; isNull() would reject one
  // that is merely empty.
  EXPECT_EQ(untyped.attributes(), QByteArray("T,N"));
  EXPECT_TRUE(ZVRuntimeTypeForMethodFromClass("blank", odd).isNull());
}

}  // namespace
}  // namespace vg
