// Reading in a new process, as every real opening does: classes are known only
// through the model's registration, never through earlier use.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVShapeTextContainer.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVVerticalLayoutManager.h"
#include "RichComic.h"

using namespace vg;
using namespace vg::test;

namespace {

const char* const ChildPackageVariable = "VG_FRESH_PROCESS_PACKAGE";
const char* const ChildClassesVariable = "VG_FRESH_PROCESS_CLASSES";
const char* const ChildReportVariable = "VG_FRESH_PROCESS_REPORT";

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& data) {
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(data);
}

// Runs one test of this program in a new process; the shard settings of the parent are
// left out so that the child runs exactly that test.
QString runChild(const QString& test, const QList<std::pair<const char*, QString>>& variables, int* exitCode) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_OUTPUT", "XML_OUTPUT_FILE"})
    env.remove(QString::fromLatin1(name));
  for (const auto& [name, value] : variables) env.insert(QString::fromLatin1(name), value);
  QProcess child;
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
  child.waitForFinished(300000);
  *exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
  return QString::fromUtf8(child.readAll());
}

// The application classes an archive names ("xg:Name"), besides the platform's.
QStringList classesNamedIn(const QByteArray& xml) {
  QSet<QString> names;
  static const QRegularExpression tag(QStringLiteral("<xg:([A-Za-z_][A-Za-z0-9_]*) zva:oid="));
  for (auto it = tag.globalMatch(QString::fromUtf8(xml)); it.hasNext();) {
    QString name = it.next().captured(1);
    if (!name.startsWith(QStringLiteral("NS"))) names.insert(name);
  }
  QStringList list(names.begin(), names.end());
  list.sort();
  return list;
}

// What an element pasteboard or a template can hold beyond the archive at hand: every
// element, guide and path class known to this process.
QStringList codedModelClasses() {
  QStringList names;
  for (const Class* cls : Class::allClasses()) {
    bool model = cls->isSubclassOf(Element::staticClass()) || cls->isSubclassOf(ArtGuide::staticClass()) ||
                 cls->isSubclassOf(Path::staticClass()) || cls->isSubclassOf(PathNode::staticClass()) ||
                 cls->isSubclassOf(StyleDef::staticClass()) || cls->isSubclassOf(Stylesheet::staticClass());
    if (model && cls->canCreateInstances()) names.push_back(cls->name());
  }
  return names;
}

// A report line per fact the child checks in the comic it read.
QStringList describeReadComic(Comic& comic, const ValueArray& warnings) {
  QStringList lines;
  for (const Value& w : warnings)
    if (DictionaryPtr d = w.dictionary())
      lines << QStringLiteral("warning: ") + d->get(QStringLiteral("description")).string();
  auto* page = comic.pages().empty() ? nullptr : comic.pages()[0].get();
  for (const auto& e : page ? page->elements() : ElementList{})
    if (auto* image = dynamic_cast<Image*>(e.get()); image && image->isClipped())
      lines << QStringLiteral("picture brightness %1 contrast %2 filtered %3 flipped %4")
                   .arg(image->filterSettings()->brightness())
                   .arg(image->filterSettings()->contrast())
                   .arg(image->filterSettings()->isFiltered())
                   .arg(image->flippedHorizontalAxis());
  // A thread's captions in their flow order, by page.
  for (const auto& object : comic.captionThreads()) {
    auto* thread = dynamic_cast<CaptionThread*>(object.get());
    if (!thread) continue;
    // The order of the captions and the order the text flows through them.
    QStringList order, flow;
    for (const Ref<Caption>& caption : thread->captions()) order << QString::number(comic.indexOfPage(caption->page()));
    for (const Ref<TextContainer>& container : thread->layoutManager()->textContainers())
      for (const Ref<Caption>& caption : thread->captions())
        if (static_cast<TextContainer*>(caption->textContainer()) == container.get()) flow << QString::number(comic.indexOfPage(caption->page()));
    lines << QStringLiteral("caption thread pages %1 flow %2").arg(order.join(u' '), flow.join(u' '));
  }
  if (comic.pages().size() > 1)
    for (const auto& e : comic.pages()[1]->elements())
      if (auto* lettering = dynamic_cast<Lettering*>(e.get()))
        lines << QStringLiteral("lettering %1 nodes %2 top edited %3 layout %4")
                     .arg(lettering->string())
                     .arg(lettering->path() ? lettering->path()->nodes().size() : 0)
                     .arg(lettering->topNodeIsEdited())
                     .arg(lettering->layoutPath() ? lettering->layoutPath()->elementCount() : 0);
  return lines;
}

// Runs in the child only: looks up the classes, then reads the package, reports and
// writes the comic again beside it.
TEST(FreshProcess, ChildReadsThePackage) {
  QString package = qEnvironmentVariable(ChildPackageVariable);
  if (package.isEmpty()) GTEST_SKIP() << "runs in a child process";
  registerModelClasses();
  QStringList report;
  for (const QString& name : QString::fromUtf8(readAll(qEnvironmentVariable(ChildClassesVariable))).split(u'\n', Qt::SkipEmptyParts))
    if (!Class::named(name)) report << QStringLiteral("unknown class: ") + name;
  ArrayPtr warnings = makeArray();
  Ref<Comic> comic = Comic::comicWithContentsOfFile(package, warnings);
  ASSERT_NE(comic, nullptr);
  report += describeReadComic(*comic, *warnings);
  TemporaryFolder scratch;
  writeAll(package + QStringLiteral("-again.xml"), archiveText(comic.get(), scratch));
  writeAll(qEnvironmentVariable(ChildReportVariable), report.join(u'\n').toUtf8());
}

TEST(FreshProcess, EveryClassIsKnownAndAComicOfEverythingReadsBackWhole) {
  RichComic rich;
  ASSERT_TRUE(rich.write());
  QByteArray written = archiveText(rich.comic.get(), rich.folder);
  QStringList classes = classesNamedIn(written);
  for (const char* expected : {"ZVImageCorrectionProcessor", "MutablePath", "MutablePathNode", "ArtPage", "Stamp"})
    EXPECT_TRUE(classes.contains(QString::fromLatin1(expected))) << expected << " not in the archive";
  classes += codedModelClasses();
  QString classList = rich.folder.file(QStringLiteral("classes.txt"));
  writeAll(classList, classes.join(u'\n').toUtf8());
  QString report = rich.folder.file(QStringLiteral("report.txt"));

  int exitCode = 0;
  QString output = runChild(QStringLiteral("FreshProcess.ChildReadsThePackage"),
                            {{ChildPackageVariable, rich.package()}, {ChildClassesVariable, classList}, {ChildReportVariable, report}},
                            &exitCode);
  ASSERT_EQ(exitCode, 0) << output.toStdString();

  QStringList lines = QString::fromUtf8(readAll(report)).split(u'\n', Qt::SkipEmptyParts);
  QStringList expected{QStringLiteral("picture brightness 0.4 contrast 1.3 filtered 1 flipped 1"),
                       QStringLiteral("caption thread pages 0 1 flow 0 1"),
                       QStringLiteral("lettering BOOM nodes 6 top edited 1 layout 0"),
                       QStringLiteral("lettering Whoosh nodes 6 top edited 0 layout 2")};
  EXPECT_EQ(lines.join(u'\n').toStdString(), expected.join(u'\n').toStdString());

  // Everything read comes back out as it went in.
  QByteArray again = readAll(rich.package() + QStringLiteral("-again.xml"));
  ASSERT_FALSE(written.isEmpty());
  EXPECT_EQ(written.toStdString(), again.toStdString());
}

}  // namespace
