#include "Platform/Foundation/FileManager.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace vg {
namespace {

TEST(FileManager, ReplaceKeepsBackupAndOldContentOnFailure) {
  test::TemporaryFolder dir;
  QString dest = dir.file(QStringLiteral("index.xml"));
  ASSERT_TRUE(FileManager::writeFileAtomically(dest, "old"));
  QString repl = dir.file(QStringLiteral("new.tmp"));
  ASSERT_TRUE(FileManager::writeFileAtomically(repl, "new"));
  ASSERT_TRUE(FileManager::replaceItem(dest, repl, QStringLiteral("index.xml~"), true));
  EXPECT_EQ(*FileManager::readFile(dest), QByteArray("new"));
  EXPECT_EQ(*FileManager::readFile(dir.file(QStringLiteral("index.xml~"))), QByteArray("old"));
  EXPECT_FALSE(FileManager::fileExists(repl));

  Ref<Error> error;
  EXPECT_FALSE(FileManager::replaceItem(dest, dir.file(QStringLiteral("missing")), QStringLiteral("b~"), false, &error));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->domain(), POSIXErrorDomain);
  EXPECT_EQ(*FileManager::readFile(dest), QByteArray("new"));
}

TEST(FileManager, ReplaceIntoEmptyPlaceAndListing) {
  test::TemporaryFolder dir;
  QString repl = dir.file(QStringLiteral("a.tmp"));
  ASSERT_TRUE(FileManager::writeFileAtomically(repl, "x"));
  ASSERT_TRUE(FileManager::replaceItem(dir.file(QStringLiteral("a")), repl, QStringLiteral("a~"), true));
  EXPECT_EQ(*FileManager::contentsOfDirectory(dir.path()), QStringList{QStringLiteral("a")});
  Ref<Error> error;
  EXPECT_FALSE(FileManager::contentsOfDirectory(dir.file(QStringLiteral("nope")), &error));
  EXPECT_TRUE(error);
}

}  // namespace
}  // namespace vg
