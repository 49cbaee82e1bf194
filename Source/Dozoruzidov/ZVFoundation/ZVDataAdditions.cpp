/*
 * Compresses and expands raw DEFLATE data with zlib, and renders bytes as hexadecimal text. Both
 * directions feed the input in slices and collect the output through a fixed buffer until zlib
 * reports the end of the stream; another final code is logged and gives none.
 */
#include "Dozoruzidov/ZVFoundation/ZVDataAdditions.h"

#include <zlib.h>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"

namespace vg {

namespace {
// A negative value tells zlib to use raw DEFLATE without header or checksum; both directions must
// agree on it.
constexpr int RawDeflateWindowBits = -15;
constexpr int CompressionLevel = 5;
constexpr size_t ChunkSize = 64 * 1024;

QString zlibError(const z_stream& stream, int code) {
  // zlib may leave msg null, in which case the generic text for the code is used.
  return QStringLiteral("zlib error %1: %2").arg(code).arg(QString::fromUtf8(stream.msg ? stream.msg : zError(code)));
}

void setInput(z_stream& stream, const QByteArray& data, qsizetype& offset) {
  // zlib counts in 32 bits; feed larger data in slices.
  uInt slice = uInt(std::min<qsizetype>(data.size() - offset, std::numeric_limits<uInt>::max()));
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData() + offset));
  stream.avail_in = slice;
  offset += slice;
}
}  // namespace

std::optional<QByteArray> compress(const QByteArray& data) {
  if (data.isEmpty()) return data;
  z_stream stream{};
  int rc = deflateInit2(&stream, CompressionLevel, Z_DEFLATED, RawDeflateWindowBits, 8, Z_DEFAULT_STRATEGY);
  if (rc != Z_OK) {
    ZVLogError("%@", zlibError(stream, rc));
    return std::nullopt;
  }
  QByteArray out;
  qsizetype offset = 0;
  char buffer[ChunkSize];
  do {
    if (stream.avail_in == 0 && offset < data.size()) setInput(stream, data, offset);
    // Evaluated after the refill, so Z_FINISH is passed as soon as the last slice has been handed
    // over, and on every later round until the stream ends.
    int flush = offset < data.size() ? Z_NO_FLUSH : Z_FINISH;
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = ChunkSize;
    rc = deflate(&stream, flush);
    if (rc == Z_STREAM_ERROR) break;
    // Only the filled part counts: with 65,000 of 65,536 bytes still free, 536 are appended.
    out.append(buffer, qsizetype(ChunkSize - stream.avail_out));
  } while (rc != Z_STREAM_END);
  deflateEnd(&stream);
  if (rc != Z_STREAM_END) {
    ZVLogError("%@", zlibError(stream, rc));
    return std::nullopt;
  }
  return out;
}

std::optional<QByteArray> decompress(const QByteArray& data) {
  if (data.isEmpty()) return data;
  z_stream stream{};
  int rc = inflateInit2(&stream, RawDeflateWindowBits);
  if (rc != Z_OK) {
    ZVLogError("%@", zlibError(stream, rc));
    return std::nullopt;
  }
  QByteArray out;
  qsizetype offset = 0;
  char buffer[ChunkSize];
  for (;;) {
    if (stream.avail_in == 0 && offset < data.size()) setInput(stream, data, offset);
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = ChunkSize;
    rc = inflate(&stream, Z_NO_FLUSH);
    out.append(buffer, qsizetype(ChunkSize - stream.avail_out));
    if (rc == Z_STREAM_END) break;
    // No progress with all input consumed means the data is cut short; without this exit the loop
    // would never end.
    if (rc == Z_BUF_ERROR && stream.avail_in == 0 && offset >= data.size()) {
      rc = Z_DATA_ERROR;  // the stream ends before its last block
      stream.msg = const_cast<char*>("truncated DEFLATE stream");
      break;
    }
    if (rc != Z_OK && rc != Z_BUF_ERROR) break;
  }
  // Built before inflateEnd releases the stream's state; an empty text stands for success.
  QString error = rc == Z_STREAM_END ? QString() : zlibError(stream, rc);
  inflateEnd(&stream);
  if (!error.isEmpty()) {
    ZVLogError("%@", error);
    return std::nullopt;
  }
  return out;
}

QString hexadecimalString(const QByteArray& data) { return QString::fromLatin1(data.toHex()); }

}  // namespace vg
