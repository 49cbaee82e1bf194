// The error every file operation reports: domain "com.zevrant.fileio", a code, the
// file's path, the system error of the moment and a composed failure text.
#pragma once
#include "Platform/Foundation/Error.h"

namespace vg {

inline const QString ZVFileIOErrorDomain = QStringLiteral("com.zevrant.fileio");

enum ZVFileIOErrorCode : int32_t {
  ZVFileIOErrorCannotCreateFolder = -1001,
  ZVFileIOErrorCannotRemoveFile = -1002,
  ZVFileIOErrorCannotWriteFile = -1004,
  ZVFileIOErrorCannotCopyFile = -1005,
  ZVFileIOErrorUnreadableArchive = -1006,
  ZVFileIOErrorCannotEnterFolder = -1007,
};

class ZVFileIOError : public Error {
  VG_OBJECT(ZVFileIOError, Error)
 public:
  ZVFileIOError() = default;
  ZVFileIOError(int32_t code, DictionaryPtr userInfo) : Error(ZVFileIOErrorDomain, code, std::move(userInfo)) {}

  // Reads the thread's errno first, so call it right after the failing operation.
  // An empty path or message counts as none. The failure text is
  // "\n<reason> (<file name>)", or "\n\n<reason>\n\n<message> (<file name>)".
  static Ref<ZVFileIOError> fileIOErrorWithPathMessage(int32_t code, const QString& path, const QString& message);
  // The same with the system error given (0 for none), for failures of another thread
  // or of a library whose message says why.
  static Ref<ZVFileIOError> fileIOErrorWithPathMessageSystemError(int32_t code, const QString& path,
                                                                  const QString& message, int systemError);
  static Ref<ZVFileIOError> fileIOErrorWithPath(int32_t code, const QString& path) {
    return fileIOErrorWithPathMessage(code, path, QString());
  }
};

}  // namespace vg
