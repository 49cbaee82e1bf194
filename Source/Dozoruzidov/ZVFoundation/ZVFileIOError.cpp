#include "Dozoruzidov/ZVFoundation/ZVFileIOError.h"

#include <cerrno>
#include <cstring>

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/StringFormat.h"

namespace vg {

VG_DEFINE_CLASS(ZVFileIOError)

namespace {
QString lastPathComponent(const QString& path) {
  qsizetype end = path.size();
  while (end > 1 && path[end - 1] == u'/') --end;
  qsizetype slash = path.lastIndexOf(u'/', end - 1);
  if (end == 1 && path[0] == u'/') return path.left(1);
  return path.mid(slash + 1, end - slash - 1);
}
}  // namespace

Ref<ZVFileIOError> ZVFileIOError::fileIOErrorWithPathMessage(int32_t code, const QString& path, const QString& message) {
  const int systemError = errno;
  auto info = std::make_shared<Dictionary>();
  if (!path.isEmpty()) info->set(FilePathErrorKey, Value(path));
  QString reason;
  if (systemError != 0) {
    Ref<Error> underlying = Error::posix(systemError, path);
    info->set(UnderlyingErrorKey, Value(underlying));
    reason = underlying->localizedFailureReason();
    if (reason.isEmpty()) reason = QString::fromUtf8(std::strerror(systemError));
  } else {
    reason = stringWithFormat("%@ : %d", Bundle::localizedString(QStringLiteral("Error")), code);
  }
  QString text = message.isEmpty() ? reason : stringWithFormat("\n%@\n\n%@", reason, message);
  info->set(LocalizedFailureReasonErrorKey, stringWithFormat("\n%@ (%@)", text, lastPathComponent(path)));
  return make<ZVFileIOError>(code, info);
}

}  // namespace vg
