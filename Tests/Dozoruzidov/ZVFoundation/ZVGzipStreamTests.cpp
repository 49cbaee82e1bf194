/*
 * Checks iostream classes that read and write gzip files through zlib. Data goes from the stream
 * to a buffer, and from there to the file when the buffer fills or the stream closes, so the tests
 * close a writer, mostly by ending its scope, before reading the file back. They also cover which
 * open modes are accepted, plain input, buffers set by the caller, and streams attached to a
 * descriptor that they do not own.
 */
#include "Dozoruzidov/ZVFoundation/ZVGzipStream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <iterator>
#include <string>

#include "TestSupport.h"

namespace vg {
namespace {

using std::ios_base;

// Shows the pending output of the put area.
class ProbeBuffer : public gzfilebuf {
 public:
  // These pointers are protected in the standard stream buffer, so only a subclass can show them.
  std::ptrdiff_t pending() const { return pptr() - pbase(); }
};

// Stream buffer iterators take every byte as it is, whereas formatted input would skip white
// space.
std::string readAll(const QString& path) {
  gzifstream in(QFile::encodeName(path).constData());
  return std::string(std::istreambuf_iterator<char>(in), {});
}

QByteArray rawBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(ZVGzipStream, RoundTripsThroughTheFile) {
  test::TemporaryFolder folder;
  const QByteArray path = QFile::encodeName(folder.file("a.gz"));
  std::string text;
  for (int i = 0; i < 5000; ++i) text += std::to_string(i) + (i % 7 ? ' ' : '\n');
  {
    // The end of this scope closes the stream, which writes the buffered rest and the gzip
    // trailer. Reading before that would find an incomplete file.
    gzofstream out(path.constData());
    ASSERT_TRUE(out);
    out << text;
  }
  // The two bytes that start a gzip file. The reader also accepts plain text, so a round trip
  // alone would not prove that anything was compressed.
  EXPECT_TRUE(rawBytes(folder.file("a.gz")).startsWith("\x1f\x8b"));
  EXPECT_EQ(readAll(folder.file("a.gz")), text);

  // Appending adds a second gzip member, which reads on from the first.
  {
    // The stream adds the output mode itself. On a bare buffer, append alone is refused, as the
    // table of modes shows.
    gzofstream out(path.constData(), ios_base::app);
    out << "tail";
  }
  EXPECT_EQ(readAll(folder.file("a.gz")), text + "tail");
}

TEST(ZVGzipStream, OpenModesMapOrFail) {
  test::TemporaryFolder folder;
  const QByteArray path = QFile::encodeName(folder.file("m.gz"));
  // The order matters: the first row creates the file that the reading rows open. Reading and
  // writing together is refused, as is truncating combined with append or with reading.
  const std::pair<ios_base::openmode, bool> modes[] = {
      {ios_base::out, true},
      {ios_base::out | ios_base::trunc, true},
      {ios_base::out | ios_base::app, true},
      {ios_base::out | ios_base::binary | ios_base::ate, true},
      {ios_base::in, true},
      {ios_base::in | ios_base::binary, true},
      {ios_base::in | ios_base::out, false},
      {ios_base::out | ios_base::app | ios_base::trunc, false},
      {ios_base::in | ios_base::trunc, false},
      {ios_base::app, false},
  };
  for (const auto& [mode, opens] : modes) {
    gzfilebuf buffer;
    EXPECT_EQ(buffer.open(path.constData(), mode) != nullptr, opens) << mode;
    EXPECT_TRUE(!opens || buffer.close());
  }
  gzfilebuf buffer;
  ASSERT_TRUE(buffer.open(path.constData(), ios_base::out));
  // The refusal must leave the first opening untouched, which the successful close proves.
  EXPECT_FALSE(buffer.open(path.constData(), ios_base::out));  // already open
  EXPECT_TRUE(buffer.close());
  EXPECT_FALSE(buffer.close());  // not open

  gzofstream both;
  both.open(path.constData(), ios_base::in);  // output is added: read and write at once
  EXPECT_TRUE(both.fail());
}

TEST(ZVGzipStream, MissingFileFailsBeforeAnyRead) {
  test::TemporaryFolder folder;
  // The failure already shows on the stream after construction, so a caller can test it before
  // reading.
  gzifstream in(QFile::encodeName(folder.file("missing.gz")).constData());
  EXPECT_TRUE(in.fail());
  EXPECT_FALSE(in.is_open());
}

TEST(ZVGzipStream, PlainFilesReadUnchanged) {
  test::TemporaryFolder folder;
  // The last byte, 0xff, equals the end-of-file mark if it is returned as a signed char, and
  // reading would then stop one byte early.
  const QByteArray bytes("<?xml version=\"1.0\"?>\n<a/>\n\x01\xff");
  QFile f(folder.file("plain.gz"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  f.close();
  EXPECT_EQ(readAll(folder.file("plain.gz")), bytes.toStdString());
}

TEST(ZVGzipStream, OutputWaitsForAFullBuffer) {
  test::TemporaryFolder folder;
  ProbeBuffer buffer;
  ASSERT_TRUE(buffer.open(QFile::encodeName(folder.file("b.gz")).constData(), ios_base::out));
  std::ostream out(&buffer);
  // One byte short of the 1024 the buffer gathers, so nothing has been handed on yet.
  out << std::string(1023, 'x');
  EXPECT_EQ(buffer.pending(), 1023);
  out << 'y';  // the 1024th byte writes the whole buffer
  EXPECT_EQ(buffer.pending(), 0);
  out << 'z';
  EXPECT_EQ(buffer.pending(), 1);
  // Writes out the pending "z". The file then holds 1023 times "x" followed by "yz", 1025 bytes in
  // all.
  ASSERT_TRUE(buffer.close());
  std::string expected(1023, 'x');
  expected += "yz";
  EXPECT_EQ(readAll(folder.file("b.gz")), expected);
}

TEST(ZVGzipStream, CallerBuffersAndUnbufferedStreams) {
  test::TemporaryFolder folder;
  const QByteArray path = QFile::encodeName(folder.file("u.gz"));
  {
    gzofstream out(path.constData());
    ASSERT_TRUE(out.rdbuf()->pubsetbuf(nullptr, 0));  // unbuffered: straight to zlib
    out << "unbuffered " << 42;
  }
  gzifstream in(path.constData());
  // Shorter than the 13 characters of the text, so the buffer has to be refilled several times.
  char mine[4];
  ASSERT_TRUE(in.rdbuf()->pubsetbuf(mine, sizeof mine));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "unbuffered 42");
}

TEST(ZVGzipStream, AttachedDescriptorStaysOpen) {
  test::TemporaryFolder folder;
  const QByteArray path = QFile::encodeName(folder.file("fd.gz"));
  int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  {
    // The stream borrows the descriptor: its end must finish the gzip data but leave closing to
    // the caller. The checks after the scope prove that the descriptor is still open.
    gzofstream out(fd);
    ASSERT_TRUE(out);
    out << "attached";
  }
  EXPECT_NE(fcntl(fd, F_GETFD), -1);
  EXPECT_EQ(::write(fd, "", 0), 0);
  ::close(fd);
  EXPECT_EQ(readAll(folder.file("fd.gz")), "attached");

  int in = ::open(path.constData(), O_RDONLY);
  ASSERT_GE(in, 0);
  {
    // The same rule for reading: the descriptor outlives the stream.
    gzifstream stream(in);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(stream), {}), "attached");
  }
  EXPECT_NE(fcntl(in, F_GETFD), -1);
  ::close(in);
}

}  // namespace
}  // namespace vg
