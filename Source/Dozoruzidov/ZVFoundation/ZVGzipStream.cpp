/*
 * Lets standard streams read and write gzip files through zlib's gzFile. A gzfilebuf uses one
 * buffer either as get area or as put area, since modeString refuses reading and writing together.
 * Output gathers there until overflow hands it to gzwrite, and close, setbuf and setcompression
 * first push it out through sync. Input is refilled by underflow with gzread. The two stream
 * classes wrap such a buffer and turn a failed open, attach or close into failbit.
 */
#include "Dozoruzidov/ZVFoundation/ZVGzipStream.h"

#include <unistd.h>

#include <climits>
#include <cstring>

namespace vg {

namespace {
// Keeps a caller's buffer size within what zlib's unsigned counts and int results can hold.
constexpr std::streamsize LargestBuffer = std::streamsize(1) << 30;
}

// A failed close goes unreported here; whoever needs the result must call close() first.
gzfilebuf::~gzfilebuf() {
  if (is_open()) close();
  disableBuffer();
}

int gzfilebuf::setcompression(int level, int strategy) {
  if (!is_open() || !(m_mode & std::ios_base::out)) return Z_STREAM_ERROR;
  if (sync() == -1) return Z_ERRNO;  // pending output keeps the old settings
  return gzsetparams(m_file, level, strategy);
}

bool gzfilebuf::modeString(std::ios_base::openmode mode, char* out) {
  using std::ios_base;
  const bool binary = (mode & ios_base::binary) != 0;
  // Neither flag selects a zlib mode: binary is put back as "b" below and ate is ignored. Thus
  // out, app and binary together give "ab".
  mode &= ~(ios_base::binary | ios_base::ate);
  const char* letters;
  if (mode == ios_base::out || mode == (ios_base::out | ios_base::trunc)) letters = "w";
  else if (mode == (ios_base::out | ios_base::app)) letters = "a";
  else if (mode == ios_base::in) letters = "r";
  else return false;
  std::strcpy(out, letters);
  if (binary) std::strcat(out, "b");
  return true;
}

gzfilebuf* gzfilebuf::open(const char* name, std::ios_base::openmode mode) {
  char letters[4];
  if (is_open() || !name || !modeString(mode, letters)) return nullptr;
  gzFile file = gzopen(name, letters);
  return file ? adopt(file, mode) : nullptr;
}

gzfilebuf* gzfilebuf::attach(int fd, std::ios_base::openmode mode) {
  char letters[4];
  if (is_open() || fd < 0 || !modeString(mode, letters)) return nullptr;
  // gzclose closes the descriptor it was given, so zlib gets a duplicate and the caller keeps its
  // own.
  int own = ::dup(fd);
  if (own < 0) return nullptr;
  gzFile file = gzdopen(own, letters);
  // A failed gzdopen leaves the descriptor open, so the duplicate is closed here.
  if (!file) {
    ::close(own);
    return nullptr;
  }
  return adopt(file, mode);
}

gzfilebuf* gzfilebuf::adopt(gzFile file, std::ios_base::openmode mode) {
  m_file = file;
  // Must be set before enableBuffer, which decides by the mode whether there is a put area.
  m_mode = mode;
  enableBuffer();
  return this;
}

gzfilebuf* gzfilebuf::close() {
  if (!is_open()) return nullptr;
  gzfilebuf* result = this;
  // Pending output has to reach zlib before gzclose. The file is given up even if either step
  // fails, and null reports the failure.
  if (sync() == -1) result = nullptr;
  if (gzclose(m_file) < 0) result = nullptr;
  m_file = nullptr;
  disableBuffer();
  return result;
}

std::streambuf* gzfilebuf::setbuf(char_type* p, std::streamsize n) {
  if (sync() == -1) return nullptr;
  if (gptr() && gptr() < egptr()) return nullptr;  // unread input would be lost
  disableBuffer();
  // A caller's buffer is used but never deleted. A null pointer or a size of zero turns buffering
  // off. If no file is open, the choice takes effect at the next open.
  if (p && n > 0) {
    m_buffer = p;
    m_bufferSize = n < LargestBuffer ? n : LargestBuffer;
    m_ownsBuffer = false;
  } else {
    m_buffer = nullptr;
    m_bufferSize = 0;
    m_ownsBuffer = true;
  }
  if (is_open()) enableBuffer();
  return this;
}

int gzfilebuf::sync() {
  // overflow() without a character means flush. The bytes go to zlib, which may hold them back
  // until the file closes.
  if (pptr() && pptr() > pbase() && traits_type::eq_int_type(overflow(), traits_type::eof())) return -1;
  return 0;
}

std::streamsize gzfilebuf::showmanyc() {
  // Here -1 tells the stream that no input can come, while 0 only means that nothing is known to
  // be waiting.
  if (!is_open() || !(m_mode & std::ios_base::in)) return -1;
  return gptr() ? egptr() - gptr() : 0;
}

gzfilebuf::int_type gzfilebuf::underflow() {
  if (gptr() && gptr() < egptr()) return traits_type::to_int_type(*gptr());
  if (!is_open() || !(m_mode & std::ios_base::in)) return traits_type::eof();
  // Without a buffer, input is read one byte at a time into m_single.
  char_type* buffer = m_buffer && m_bufferSize > 0 ? m_buffer : &m_single;
  const unsigned size = buffer == &m_single ? 1u : unsigned(m_bufferSize);
  int n = gzread(m_file, buffer, size);
  // End of file and a read error both end as eof, with an empty get area.
  if (n <= 0) {
    setg(buffer, buffer, buffer);
    return traits_type::eof();
  }
  setg(buffer, buffer, buffer + n);
  return traits_type::to_int_type(*gptr());
}

gzfilebuf::int_type gzfilebuf::overflow(int_type c) {
  if (!is_open() || !(m_mode & std::ios_base::out)) return traits_type::eof();
  const bool isEof = traits_type::eq_int_type(c, traits_type::eof());
  if (pbase()) {
    // After a failed write the extra byte may already be taken, which puts pptr beyond epptr;
    // further characters are then refused instead of written past the buffer.
    if (pptr() > epptr() || pptr() < pbase()) return traits_type::eof();
    if (!isEof) {
      *pptr() = traits_type::to_char_type(c);  // the buffer keeps one byte beyond the put area for this
      pbump(1);
    }
    // With a buffer of 4 the put area holds 3 bytes; the fourth character lands in the extra byte
    // and all 4 are written at once.
    const auto bytes = unsigned(pptr() - pbase());
    if (bytes > 0) {
      if (gzwrite(m_file, pbase(), bytes) != int(bytes)) return traits_type::eof();
      setp(pbase(), epptr());
    }
  } else if (!isEof) {
    char_type ch = traits_type::to_char_type(c);
    if (gzwrite(m_file, &ch, 1) != 1) return traits_type::eof();
  }
  // A flush must not return eof, as that would signal failure.
  return isEof ? traits_type::not_eof(c) : c;
}

void gzfilebuf::enableBuffer() {
  // An own buffer is allocated only once a file is open.
  if (m_ownsBuffer && !m_buffer && m_bufferSize > 0) m_buffer = new char_type[size_t(m_bufferSize)];
  if (m_buffer && m_bufferSize > 0) {
    setg(m_buffer, m_buffer, m_buffer);
    if (m_mode & std::ios_base::out) setp(m_buffer, m_buffer + m_bufferSize - 1);
    else setp(nullptr, nullptr);
  } else {
    // The get area starts out used up, so the first read calls underflow. The null put area sends
    // each character to overflow, which writes it directly.
    setg(&m_single, &m_single + 1, &m_single + 1);
    setp(nullptr, nullptr);
  }
}

void gzfilebuf::disableBuffer() {
  // The size is kept, so the next enableBuffer allocates the same amount again.
  if (m_ownsBuffer && m_buffer) {
    delete[] m_buffer;
    m_buffer = nullptr;
  }
  setg(nullptr, nullptr, nullptr);
  setp(nullptr, nullptr);
}

// The base class is constructed before m_buffer, so it starts with no buffer and receives it here.
gzifstream::gzifstream() : std::istream(nullptr) { init(&m_buffer); }

gzifstream::gzifstream(const char* name, std::ios_base::openmode mode) : gzifstream() { open(name, mode); }

gzifstream::gzifstream(int fd, std::ios_base::openmode mode) : gzifstream() { attach(fd, mode); }

void gzifstream::open(const char* name, std::ios_base::openmode mode) {
  // Clears the failbit an earlier failed open or close may have left, so the stream can be reused.
  if (m_buffer.open(name, mode | std::ios_base::in)) clear();
  else setstate(std::ios_base::failbit);
}

void gzifstream::attach(int fd, std::ios_base::openmode mode) {
  if (m_buffer.attach(fd, mode | std::ios_base::in)) clear();
  else setstate(std::ios_base::failbit);
}

void gzifstream::close() {
  if (!m_buffer.close()) setstate(std::ios_base::failbit);
}

gzofstream::gzofstream() : std::ostream(nullptr) { init(&m_buffer); }

gzofstream::gzofstream(const char* name, std::ios_base::openmode mode) : gzofstream() { open(name, mode); }

gzofstream::gzofstream(int fd, std::ios_base::openmode mode) : gzofstream() { attach(fd, mode); }

void gzofstream::open(const char* name, std::ios_base::openmode mode) {
  // Output is added to the mode, so app alone is enough to append.
  if (m_buffer.open(name, mode | std::ios_base::out)) clear();
  else setstate(std::ios_base::failbit);
}

void gzofstream::attach(int fd, std::ios_base::openmode mode) {
  if (m_buffer.attach(fd, mode | std::ios_base::out)) clear();
  else setstate(std::ios_base::failbit);
}

void gzofstream::close() {
  // Closing a stream that is not open also sets failbit, since the buffer returns null then.
  if (!m_buffer.close()) setstate(std::ios_base::failbit);
}

}  // namespace vg
