// Opening a file for reading only when it is a regular file: never waits on a pipe or
// device, and never follows a final symbolic link unless asked.
#pragma once
#include <sys/stat.h>

#include <QByteArray>
#include <QString>
#include <optional>

namespace vg {

enum class FinalLink { Refuse, Follow };

// A descriptor for reading, with `status` filled in; -1 with errno set for anything that
// is not a regular file (EISDIR for a folder, ELOOP for a refused link, EINVAL otherwise).
int openRegularFileForReading(const QByteArray& name, struct stat* status, FinalLink link = FinalLink::Refuse);

// Reads from the descriptor's position to its end, at most `maximumBytes`: 0, or EFBIG
// when there is more (never more than one byte past the cap is read), or the read's errno.
int readAtMost(int descriptor, qint64 maximumBytes, QByteArray& out);

// The bytes of a regular file opened as above, at most `maximumBytes` of them; nullopt
// with errno set otherwise (EFBIG when the file holds more, whatever its size says).
std::optional<QByteArray> readRegularFileAtMost(const QByteArray& name, qint64 maximumBytes,
                                                FinalLink link = FinalLink::Refuse);
// Why readRegularFileAtMost failed with `code`, in words: "it is not a regular file"…
QString regularFileFailureReason(int code, qint64 maximumBytes);

}  // namespace vg
