/*
 * Builds file errors and turns them into sentences for the user. The factory methods store the
 * path, the underlying system error and a composed failure text in the user info. The first error
 * built also registers describeFileIOError for the domain, which later reads those entries back.
 * The two halves depend on each other: the describer takes the failure text apart by the same
 * blank lines and name suffix with which the factory put it together.
 */
#include "Dozoruzidov/ZVFoundation/ZVFileIOError.h"

#include <cerrno>
#include <cstring>
#include <mutex>

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/ErrorDescriptions.h"
#include "Platform/Foundation/StringFormat.h"

namespace vg {

VG_DEFINE_CLASS(ZVFileIOError)

namespace {
// Trailing slashes are ignored: "/a/b/" gives "b". A path of slashes alone gives "/", one without
// a slash is returned whole, and an empty one stays empty.
QString lastPathComponent(const QString& path) {
  qsizetype end = path.size();
  while (end > 1 && path[end - 1] == u'/') --end;
  qsizetype slash = path.lastIndexOf(u'/', end - 1);
  if (end == 1 && path[0] == u'/') return path.left(1);
  return path.mid(slash + 1, end - slash - 1);
}
QString describeFileIOError(const Error& error);
}  // namespace

Ref<ZVFileIOError> ZVFileIOError::fileIOErrorWithPathMessage(int32_t code, const QString& path, const QString& message) {
  // errno is read as an argument, before the work of building the error can change it.
  return fileIOErrorWithPathMessageSystemError(code, path, message, errno);
}

Ref<ZVFileIOError> ZVFileIOError::fileIOErrorWithPathMessageSystemError(int32_t code, const QString& path,
                                                                        const QString& message, int systemError) {
  static std::once_flag described;
  std::call_once(described, [] { registerErrorDescriber(ZVFileIOErrorDomain, describeFileIOError); });
  auto info = std::make_shared<Dictionary>();
  if (!path.isEmpty()) info->set(FilePathErrorKey, Value(path));
  QString reason;
  // A system error supplies the reason in words. Without one the reason is only the localized word
  // and the code, such as "Error : -1006".
  if (systemError != 0) {
    Ref<Error> underlying = Error::posix(systemError, path);
    info->set(UnderlyingErrorKey, Value(underlying));
    reason = underlying->localizedFailureReason();
    if (reason.isEmpty()) reason = QString::fromUtf8(std::strerror(systemError));
  } else {
    reason = stringWithFormat("%@ : %d", Bundle::localizedString(QStringLiteral("Error")), code);
  }
  // For "/a/b.txt" with the reason "Permission denied" and no message, the final text is
  // "\nPermission denied (b.txt)". A message adds a line break before the reason and a blank line
  // after it.
  QString text = message.isEmpty() ? reason : stringWithFormat("\n%@\n\n%@", reason, message);
  info->set(LocalizedFailureReasonErrorKey, stringWithFormat("\n%@ (%@)", text, lastPathComponent(path)));
  return make<ZVFileIOError>(code, info);
}

namespace {

// What failed, on which file, and the system's reason when there is one, e.g.
// "The file “/a/info.plist” couldn’t be written. Permission denied."
QString describeFileIOError(const Error& error) {
  const DictionaryPtr& info = error.userInfo();
  const int64_t code = error.code();
  const Value pathValue = info->get(FilePathErrorKey);
  const QString path = pathValue.isString() ? pathValue.string() : QString();
  const Ref<Error> system = error.underlyingError();
  // Zero stands for no underlying error.
  const int systemCode = system ? int(system->code()) : 0;
  // What failed, with the path in %1 and without it.
  struct Text {
    const char* withPath;
    const char* withoutPath;
  };
  // Stays in force for codes that have no case below.
  Text what{"“%1” couldn’t be read or written as an archive.", "An archive couldn’t be read or written."};
  switch (code) {
    case ZVFileIOErrorCannotCreateFolder:
      what = {"The folder “%1” couldn’t be created.", "A folder couldn’t be created."};
      break;
    case ZVFileIOErrorCannotRemoveFile:
      what = {"The file “%1” couldn’t be removed.", "A file couldn’t be removed."};
      break;
    case ZVFileIOErrorCannotWriteFile:
      what = {"The file “%1” couldn’t be written.", "A file couldn’t be written."};
      break;
    case ZVFileIOErrorCannotCopyFile:
      what = {"The file “%1” couldn’t be copied.", "A file couldn’t be copied."};
      break;
    case ZVFileIOErrorUnreadableArchive:
      // The system code separates a missing file from a forbidden one; anything else, including no
      // system error, reads as a damaged or foreign file.
      if (systemCode == ENOENT) what = {"There is no file at “%1”.", "The file doesn’t exist."};
      else if (systemCode == EACCES || systemCode == EPERM) what = {"“%1” couldn’t be read.", "The file couldn’t be read."};
      else what = {"“%1” is not a Vignora document, or it is damaged.", "The file is not a Vignora document, or it is damaged."};
      break;
    case ZVFileIOErrorCannotEnterFolder:
      what = {"The folder “%1” couldn’t be opened.", "A folder couldn’t be opened."};
      break;
    default:
      break;
  }
  // The path goes in after the lookup, because the sentence with its %1 is the key of the
  // translation.
  QString text = path.isEmpty() ? Bundle::localizedString(QString::fromUtf8(what.withoutPath))
                                : Bundle::localizedString(QString::fromUtf8(what.withPath)).arg(path);
  // Why: for the codes above the system's reason; for an archive library's own code the
  // composed failure text, which holds the library's message.
  const bool ownCode = code >= ZVFileIOErrorCannotEnterFolder && code <= ZVFileIOErrorCannotCreateFolder;
  QString why;
  if (!ownCode) {
    // "\n<reason> (<name>)" or "\n\n<reason>\n\n<message> (<name>)"; a reason made of
    // the bare code says nothing.
    QString failure = error.localizedFailureReason();
    // The sentence already names the file, so the name at the end of the failure text is removed.
    const QString name = QStringLiteral(" (%1)").arg(lastPathComponent(path));
    if (failure.endsWith(name)) failure.chop(name.size());
    QStringList parts = failure.split(QStringLiteral("\n\n"), Qt::SkipEmptyParts);
    // "\n\nError : 3\n\nbad header (a.zip)" has lost its name by now and splits into "Error : 3"
    // and "bad header"; without a system error the first part goes and "bad header" remains. With
    // no message nothing remains, and no reason is added.
    if (!system && !parts.isEmpty()) parts.removeFirst();
    why = parts.join(u' ').simplified();
  } else if (system && (code != ZVFileIOErrorUnreadableArchive || systemCode == EACCES || systemCode == EPERM)) {
    // For an unreadable archive this is reached only when access was denied; a missing file is
    // already explained by the sentence itself.
    why = system->localizedFailureReason().trimmed();
  }
  if (!why.isEmpty()) text += u' ' + why + (why.endsWith(u'.') ? QString() : QStringLiteral("."));
  return text;
}

}  // namespace

}  // namespace vg
