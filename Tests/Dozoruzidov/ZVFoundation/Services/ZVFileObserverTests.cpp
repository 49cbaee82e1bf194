// The file observer against real files changed by another process: written in place,
// replaced by a rename, created after the observer, and no more once it is removed.
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVFoundation/ZVFileObserver.h"
#include "Platform/Foundation/OperationQueue.h"
#include "Platform/Foundation/RunLoop.h"
#include "TestSupport.h"

namespace vg {
namespace {

class FileObserverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_observer = make<ZVFileObserver>();
    m_observer->setChangeBlock([this](ZVFileObserver* observer) {
      EXPECT_EQ(observer, m_observer.get());
      EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
      ++m_changes;
    });
  }
  void TearDown() override { FileCoordinator::removeFilePresenter(m_observer.get()); }
  // Runs a shell command as another process, the way another program would touch the file.
  static void elsewhere(const QString& command) {
    QProcess shell;
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    ASSERT_TRUE(shell.waitForFinished(10000));
    ASSERT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
  }
  static bool writeFile(const QString& path, const QByteArray& contents) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
  }
  bool changeArrives(int count) { return RunLoop::runUntil([&] { return m_changes >= count; }, 5000); }
  void observe(const QString& path) {
    m_observer->setPresentedItemURL(path);
    FileCoordinator::addFilePresenter(m_observer.get());
  }

  test::TemporaryFolder m_folder;
  Ref<ZVFileObserver> m_observer;
  int m_changes = 0;
};

TEST_F(FileObserverTest, AFileWrittenOrReplacedByAnotherProcessIsReported) {
  const QString path = m_folder.file(QStringLiteral("watched file.txt"));
  ASSERT_TRUE(writeFile(path, "first"));
  observe(path);
  EXPECT_EQ(m_observer->presentedItemURL(), path);
  EXPECT_EQ(m_observer->presentedItemOperationQueue(), &OperationQueue::mainQueue());

  elsewhere(QStringLiteral("printf ' more' >> '%1'").arg(path));
  ASSERT_TRUE(changeArrives(1));
  // Saved the way most programs save: a new file renamed over the old one.
  elsewhere(QStringLiteral("printf replaced > '%1.tmp' && mv '%1.tmp' '%1'").arg(path));
  ASSERT_TRUE(changeArrives(2));
  // The replacement is watched in its turn.
  RunLoop::runFor(50);
  const int before = m_changes;
  elsewhere(QStringLiteral("printf ' again' >> '%1'").arg(path));
  ASSERT_TRUE(changeArrives(before + 1));
}

TEST_F(FileObserverTest, AFileCreatedLaterIsReportedAndARemovedObserverHearsNothing) {
  const QString path = m_folder.file(QStringLiteral("later.txt"));
  observe(path);
  elsewhere(QStringLiteral("printf new > '%1'").arg(path));
  ASSERT_TRUE(changeArrives(1));

  FileCoordinator::removeFilePresenter(m_observer.get());
  const int before = m_changes;
  elsewhere(QStringLiteral("printf ' more' >> '%1'").arg(path));
  RunLoop::runFor(300);
  EXPECT_EQ(m_changes, before);
}

TEST_F(FileObserverTest, AnObserverWithoutABlockIsToldAndDoesNothing) {
  const QString path = m_folder.file(QStringLiteral("quiet.txt"));
  ASSERT_TRUE(writeFile(path, "x"));
  m_observer->setChangeBlock(nullptr);
  observe(path);
  // A second observer of the same file is told; the first, without a block, stays quiet.
  auto other = make<ZVFileObserver>();
  int otherChanges = 0;
  other->setPresentedItemURL(path);
  other->setChangeBlock([&](ZVFileObserver*) { ++otherChanges; });
  FileCoordinator::addFilePresenter(other.get());
  elsewhere(QStringLiteral("printf y >> '%1'").arg(path));
  ASSERT_TRUE(RunLoop::runUntil([&] { return otherChanges > 0; }, 5000));
  EXPECT_EQ(m_changes, 0);
  FileCoordinator::removeFilePresenter(other.get());
}

}  // namespace
}  // namespace vg
