// A file open on a descriptor that the handle owns and closes when it goes away.
#pragma once
#include "Platform/Foundation/Runtime.h"

namespace vg {

class FileHandle : public Object {
  VG_OBJECT(FileHandle, Object)
 public:
  FileHandle() = default;
  // Takes ownership of `descriptor`.
  explicit FileHandle(int descriptor) : m_descriptor(descriptor) {}
  ~FileHandle() override;

  int fileDescriptor() const { return m_descriptor; }
  // Writes all bytes at the current position; false when the write fails.
  bool writeData(const QByteArray& data);
  // The bytes from the current position to the end.
  QByteArray readDataToEndOfFile();
  // The position; -1 when the handle is closed or cannot seek.
  int64_t offsetInFile() const;
  bool seekToFileOffset(int64_t offset);
  void closeFile();

 private:
  int m_descriptor = -1;
};

}  // namespace vg
