// Standard streams over a gzip-compressed file (zlib's gz file functions). Reading
// passes data that is not gzip through unchanged, so plain files read as well.
#pragma once
#include <zlib.h>

#include <istream>
#include <ostream>
#include <streambuf>

namespace vg {

// A stream buffer over one gzip file handle. Seeking and read-and-write are not supported.
class gzfilebuf : public std::streambuf {
 public:
  gzfilebuf() = default;
  gzfilebuf(const gzfilebuf&) = delete;
  gzfilebuf& operator=(const gzfilebuf&) = delete;
  ~gzfilebuf() override;

  // Compression level and strategy of the open file (zlib's result).
  int setcompression(int level, int strategy = Z_DEFAULT_STRATEGY);
  bool is_open() const { return m_file != nullptr; }

  // Opens the file; none when already open or when the mode is not one of
  // out, out|trunc, out|app or in (binary allowed, at-end ignored).
  gzfilebuf* open(const char* name, std::ios_base::openmode mode);
  // The same over an open descriptor, which stays open: closing the buffer, or
  // destroying it, finishes the gzip data but leaves the descriptor to its owner.
  gzfilebuf* attach(int fd, std::ios_base::openmode mode);
  // Writes out pending output and closes; none when not open or when that failed.
  gzfilebuf* close();

 protected:
  std::streambuf* setbuf(char_type* p, std::streamsize n) override;
  int sync() override;
  std::streamsize showmanyc() override;
  int_type underflow() override;
  int_type overflow(int_type c = traits_type::eof()) override;

 private:
  static bool modeString(std::ios_base::openmode mode, char* out);
  gzfilebuf* adopt(gzFile file, std::ios_base::openmode mode);
  void enableBuffer();
  void disableBuffer();

  gzFile m_file = nullptr;  // over a duplicate when attached, so the caller's descriptor stays open
  std::ios_base::openmode m_mode{};
  char_type* m_buffer = nullptr;
  std::streamsize m_bufferSize = 1024;
  bool m_ownsBuffer = true;
  char_type m_single = 0;  // the get buffer of an unbuffered stream
};

// An input stream over a gzip file (or a plain one).
class gzifstream : public std::istream {
 public:
  gzifstream();
  explicit gzifstream(const char* name, std::ios_base::openmode mode = std::ios_base::in);
  explicit gzifstream(int fd, std::ios_base::openmode mode = std::ios_base::in);

  gzfilebuf* rdbuf() const { return const_cast<gzfilebuf*>(&m_buffer); }
  bool is_open() { return m_buffer.is_open(); }
  void open(const char* name, std::ios_base::openmode mode = std::ios_base::in);
  void attach(int fd, std::ios_base::openmode mode = std::ios_base::in);
  void close();

 private:
  gzfilebuf m_buffer;
};

// An output stream that writes a gzip file at zlib's default level.
class gzofstream : public std::ostream {
 public:
  gzofstream();
  explicit gzofstream(const char* name, std::ios_base::openmode mode = std::ios_base::out);
  explicit gzofstream(int fd, std::ios_base::openmode mode = std::ios_base::out);

  gzfilebuf* rdbuf() const { return const_cast<gzfilebuf*>(&m_buffer); }
  bool is_open() { return m_buffer.is_open(); }
  void open(const char* name, std::ios_base::openmode mode = std::ios_base::out);
  void attach(int fd, std::ios_base::openmode mode = std::ios_base::out);
  void close();

 private:
  gzfilebuf m_buffer;
};

}  // namespace vg
