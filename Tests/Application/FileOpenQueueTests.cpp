// Files that launches hand over wait their turn; those that cannot be opened are told of
// once per round, never in a report inside another.
#include <gtest/gtest.h>

#include "Application/SingleInstance/ZKAFileOpenQueue.h"
#include "Platform/Foundation/RunLoop.h"

namespace vg {
namespace {

Ref<Error> missingFile(const QString& path) {
  return Error::posix(ENOENT, path);
}

TEST(FileOpenQueue, FilesThatComeDuringAReportWaitForTheNextRound) {
  std::vector<ZKAFileOpenQueue::Report> reports;
  QStringList opened;
  int depth = 0, deepest = 0;
  ZKAFileOpenQueue* self = nullptr;
  ZKAFileOpenQueue queue(
      [&](const QString& path, Ref<Error>* error) {
        if (path.endsWith(QStringLiteral(".vignora"))) {
          opened << path;
          return true;
        }
        *error = missingFile(path);
        return false;
      },
      [&](const ZKAFileOpenQueue::Report& report) {
        deepest = std::max(deepest, ++depth);
        reports.push_back(report);
        // While the alert is up its modal loop runs: later launches arrive and the
        // queued turn of the queue runs inside it.
        if (reports.size() == 1) {
          self->add({QStringLiteral("/later/missing"), QStringLiteral("/later/B.vignora")});
          self->openWaitingFiles();
          RunLoop::runFor(0);
        }
        --depth;
      });
  self = &queue;
  QStringList first;
  for (int i = 0; i < 5000; ++i) first << QStringLiteral("/missing/%1").arg(i);
  first << QStringLiteral("/comics/A.vignora");
  queue.add(first);
  ASSERT_TRUE(RunLoop::runUntil([&] { return reports.size() == 2; }, 5000));
  RunLoop::runFor(0);
  EXPECT_EQ(deepest, 1);
  ASSERT_EQ(reports.size(), 2u);
  // One report names the first few of the 5,000 and counts them all.
  EXPECT_EQ(reports[0].count, 5000);
  EXPECT_EQ(reports[0].opened, 1);
  ASSERT_EQ(qsizetype(reports[0].failures.size()), ZKAFileOpenQueue::FailuresNamed);
  EXPECT_EQ(reports[0].failures[0].path, QStringLiteral("/missing/0"));
  EXPECT_EQ(reports[0].failures[0].error->code(), ENOENT);
  // The files that came meanwhile, in the next.
  EXPECT_EQ(reports[1].count, 1);
  EXPECT_EQ(reports[1].opened, 1);
  EXPECT_EQ(reports[1].failures[0].path, QStringLiteral("/later/missing"));
  EXPECT_EQ(opened, (QStringList{QStringLiteral("/comics/A.vignora"), QStringLiteral("/later/B.vignora")}));
  EXPECT_EQ(queue.waitingCount(), 0);
  EXPECT_FALSE(queue.isOpening());
}

TEST(FileOpenQueue, FilesPastTheLimitAreCountedAsNotOpened) {
  std::vector<ZKAFileOpenQueue::Report> reports;
  qsizetype tried = 0;
  ZKAFileOpenQueue queue(
      [&](const QString&, Ref<Error>*) {
        ++tried;
        return true;
      },
      [&](const ZKAFileOpenQueue::Report& report) { reports.push_back(report); });
  QStringList files;
  for (qsizetype i = 0; i < ZKAFileOpenQueue::MaximumWaitingFiles + 7; ++i) files << QStringLiteral("/c/%1.vignora").arg(i);
  queue.add(files);
  queue.openWaitingFiles();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(tried, ZKAFileOpenQueue::MaximumWaitingFiles);
  EXPECT_EQ(reports[0].opened, ZKAFileOpenQueue::MaximumWaitingFiles);
  EXPECT_EQ(reports[0].count, 7);
  ASSERT_EQ(reports[0].failures.size(), 1u);
  EXPECT_TRUE(reports[0].failures[0].error->localizedDescription().contains(QStringLiteral("7 more files")));
}

}  // namespace
}  // namespace vg
