/*
 * Checks the errors built for failed file operations: code, domain, the failure reason, the
 * readable description and the user info. The system's part of an error comes from errno at the
 * moment it is created, so each test sets errno just before the call. When errno is nonzero, a
 * POSIX error is attached as the underlying one. The reason text carries the raw cause, while the
 * description is a sentence chosen by code and errno.
 */
#include "Dozoruzidov/ZVFoundation/ZVFileIOError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace vg {
namespace {

// Without a message the reason is a newline, the cause and the file name in brackets. With one,
// the cause follows two newlines and the message comes after a blank line. The cause is the
// system's text for errno, or "Error : " and the code when errno is 0.
TEST(ZVFileIOError, FailureTextFromSystemErrorMessageAndFileName) {
  const QString path = QStringLiteral("/tmp/Comic.vgn/info.plist");
  // Asked from the system, because the wording differs between platforms.
  const QString denied = QString::fromUtf8(std::strerror(EACCES));
  const struct {
    const char* name;
    int systemError;
    QString path, message, text;
  } cases[] = {
      {"no system error", 0, path, {}, QStringLiteral("\nError : -1004 (info.plist)")},
      {"permission denied", EACCES, path, {}, QStringLiteral("\n%1 (info.plist)").arg(denied)},
      {"with a message", EACCES, path, QStringLiteral("Could not save."),
       QStringLiteral("\n\n%1\n\nCould not save. (info.plist)").arg(denied)},
      {"message, no system error", 0, path, QStringLiteral("m"), QStringLiteral("\n\nError : -1004\n\nm (info.plist)")},
      {"no path", 0, {}, {}, QStringLiteral("\nError : -1004 ()")},
      {"folder path", 0, QStringLiteral("/tmp/Pages/"), {}, QStringLiteral("\nError : -1004 (Pages)")},
  };
  // The bracketed name is the last path component even when the path ends in a slash:
  // "/tmp/Pages/" gives "Pages". Without a path the brackets stay, empty.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set after the trace is made, since library calls in between may change errno.
    errno = c.systemError;
    Ref<ZVFileIOError> error = ZVFileIOError::fileIOErrorWithPathMessage(ZVFileIOErrorCannotWriteFile, c.path, c.message);
    EXPECT_EQ(error->domain(), ZVFileIOErrorDomain);
    EXPECT_EQ(error->domain(), QStringLiteral("com.zevrant.fileio"));
    EXPECT_EQ(error->code(), -1004);
    EXPECT_EQ(error->localizedFailureReason(), c.text);
    EXPECT_EQ(error->userInfo()->get(LocalizedFailureReasonErrorKey).string(), c.text);
    // An empty path leaves the key out altogether, and reading the absent key then yields an empty
    // string, which the next check relies on.
    EXPECT_EQ(error->userInfo()->contains(FilePathErrorKey), !c.path.isEmpty());
    EXPECT_EQ(error->userInfo()->get(FilePathErrorKey).string(), c.path);
    Ref<Error> underlying = error->underlyingError();
    // With errno 0 there is no system failure to report, so no underlying error may be made up.
    EXPECT_EQ(bool(underlying), c.systemError != 0);
    if (underlying) {
      EXPECT_EQ(underlying->domain(), POSIXErrorDomain);
      EXPECT_EQ(underlying->code(), c.systemError);
      EXPECT_EQ(underlying->userInfo()->get(FilePathErrorKey).string(), c.path);
    }
    EXPECT_TRUE(error->isKindOfClass(Error::staticClass()));
  }
}

TEST(ZVFileIOError, CodesKeepTheirSign) {
  errno = 0;
  EXPECT_EQ(ZVFileIOError::fileIOErrorWithPath(-1001, QStringLiteral("a"))->code(), -1001);
  EXPECT_EQ(ZVFileIOError::fileIOErrorWithPath(-30, QStringLiteral("a"))->code(), -30);  // an archive library's own number
  // The lowest 32-bit value must widen to the same negative number, -2147483648. Passing through
  // an unsigned type would turn it into 2147483648.
  EXPECT_EQ(ZVFileIOError::fileIOErrorWithPath(INT32_MIN, {})->code(), int64_t(INT32_MIN));
}

}  // namespace
}  // namespace vg

namespace vg {
namespace {

// What people read in an alert: what failed and on which file, never a bare code.
TEST(ZVFileIOError, DescriptionsSayWhatFailedAndWhere) {
  const QString path = QStringLiteral("/home/ann/Comics/Issue 1.vignora");
  const QString denied = QString::fromUtf8(std::strerror(EACCES));
  const struct {
    int32_t code;
    int systemError;
    QString description;
  } cases[] = {
      {ZVFileIOErrorUnreadableArchive, ENOENT, QStringLiteral("There is no file at “%1”.").arg(path)},
      {ZVFileIOErrorUnreadableArchive, 0, QStringLiteral("“%1” is not a Vignora document, or it is damaged.").arg(path)},
      {ZVFileIOErrorUnreadableArchive, EACCES, QStringLiteral("“%1” couldn’t be read. %2.").arg(path, denied)},
      {ZVFileIOErrorCannotWriteFile, EACCES, QStringLiteral("The file “%1” couldn’t be written. %2.").arg(path, denied)},
      {ZVFileIOErrorCannotWriteFile, 0, QStringLiteral("The file “%1” couldn’t be written.").arg(path)},
      {ZVFileIOErrorCannotCreateFolder, 0, QStringLiteral("The folder “%1” couldn’t be created.").arg(path)},
      {ZVFileIOErrorCannotRemoveFile, 0, QStringLiteral("The file “%1” couldn’t be removed.").arg(path)},
      {ZVFileIOErrorCannotCopyFile, 0, QStringLiteral("The file “%1” couldn’t be copied.").arg(path)},
      {ZVFileIOErrorCannotEnterFolder, 0, QStringLiteral("The folder “%1” couldn’t be opened.").arg(path)},
      // An archive library's own number: its message says why.
      {-30, 0, QStringLiteral("“%1” couldn’t be read or written as an archive. Truncated archive.").arg(path)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description.toStdString());
    errno = c.systemError;
    // Only the foreign code -30 is given a message, and the description must end with it and add
    // the full stop.
    Ref<Error> error = ZVFileIOError::fileIOErrorWithPathMessage(
        c.code, path, c.code == -30 ? QStringLiteral("Truncated archive") : QString());
    EXPECT_EQ(error->localizedDescription(), c.description);
    // The domain is an internal identifier and must not reach the reader.
    EXPECT_FALSE(error->localizedDescription().contains(ZVFileIOErrorDomain));
  }
  errno = 0;
  // With no path the sentence changes its subject instead of quoting an empty name.
  EXPECT_EQ(ZVFileIOError::fileIOErrorWithPath(ZVFileIOErrorCannotWriteFile, {})->localizedDescription(),
            QStringLiteral("A file couldn’t be written."));
  // A system error names its file too.
  EXPECT_EQ(Error::posix(EACCES, path)->localizedDescription(),
            QStringLiteral("The operation on “%1” couldn’t be completed. %2").arg(path, denied));
  // ENOENT gets the same sentence here as for an archive, in place of the general one used for
  // EACCES.
  EXPECT_EQ(Error::posix(ENOENT, path)->localizedDescription(), QStringLiteral("There is no file at “%1”.").arg(path));
}

}  // namespace
}  // namespace vg
