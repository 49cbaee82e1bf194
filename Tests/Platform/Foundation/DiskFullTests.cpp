/*
 * Checks that a full disk is reported in words that name the place, first on errors built from
 * codes, then on a real write to a full volume.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/FileManager.h"
#include "Support/FullDisk.h"

namespace vg {
namespace {

TEST(DiskFull, ErrorsSayTheDiskIsFullAndWhere) {
  for (int code : {ENOSPC, EDQUOT}) {
    Ref<Error> error = Error::posix(code, QStringLiteral("/tmp/a/b.txt"));
    EXPECT_TRUE(error->localizedDescription().startsWith(QStringLiteral("The disk is full"))) << code;
    EXPECT_TRUE(error->localizedDescription().contains(QStringLiteral("/tmp/a/b.txt")));
  }
  // Another failure code must not borrow the wording.
  EXPECT_FALSE(Error::posix(EIO, QStringLiteral("/tmp/x"))->localizedDescription().contains(QStringLiteral("disk is full")));

  // The callback packs its outcome into one string, code before the bar and description after it;
  // "written" lacks that form, so a write that succeeds fails the checks below.
  std::optional<QString> answer = test::runOnFullDisk([](const QString& folder) {
    Ref<Error> error;
    if (FileManager::writeFileAtomically(folder + QStringLiteral("/big.bin"), QByteArray(200 * 1024, 'x'), &error))
      return QStringLiteral("written");
    return QStringLiteral("%1|%2").arg(error ? error->code() : 0).arg(error ? error->localizedDescription() : QString());
  });
  if (!answer) GTEST_SKIP() << "no private mounts here";
  EXPECT_TRUE(answer->startsWith(QStringLiteral("%1|The disk is full").arg(ENOSPC))) << answer->toStdString();
  EXPECT_TRUE(answer->contains(QStringLiteral("/vg-full-"))) << "the volume is named";
}

}  // namespace
}  // namespace vg
