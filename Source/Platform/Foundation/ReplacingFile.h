// A file written beside its path under a temporary name and renamed over the path once
// complete, as a save is: whatever the path names (a symbolic link included) is
// replaced, never written through, and keeps what it held until the commit. The new file
// keeps the permissions of a regular file it replaces; otherwise it gets the usual ones.
#pragma once
#include <QFile>
#include <QString>

namespace vg {

class ReplacingFile {
 public:
  explicit ReplacingFile(const QString& path);
  // An uncommitted file is removed.
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  bool open();
  QFileDevice& device() { return m_file; }
  // Flushes the file and renames it over the path; false (the path as it was) otherwise.
  bool commit();
  QString errorString() const { return m_error; }

 private:
  QString m_path;
  QString m_temporary;
  QFile m_file;
  QString m_error;
};

}  // namespace vg
