/*
 * Turns script requests and results into bytes and moves them over a stream socket. Values are
 * written as a tag followed by their data, lists recursively, and the reader walks the same
 * layout, so both halves must change together. A stream keeps no message boundaries, so each
 * payload travels behind its length, and the reader loops until it has exactly that many bytes or
 * its deadline passes.
 */
#include "Dozoruzidov/ZVGraphKit/Script/ZGKScriptWire.h"

#include <QDataStream>
#include <QIODevice>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vg::scriptwire {

namespace {

enum Tag : quint8 { TagUndefined = 0, TagBool = 1, TagNumber = 2, TagText = 3, TagList = 4 };
constexpr int MaximumDepth = 32;

void writeValue(QDataStream& out, const Value& value, int depth) {
  // Lists are written at depths 0 to 31. At depth 32 every value becomes undefined, so the reader,
  // which refuses a list at that depth, accepts whatever this writes.
  if (depth < MaximumDepth) {
    if (const auto* n = value.numberValue()) {
      // Booleans keep a tag of their own so that a script receives true or false rather than 1 or
      // 0.
      if (n->code == 'c' || n->code == 'B') out << quint8(TagBool) << value.toBool();
      else out << quint8(TagNumber) << value.toDouble();
      return;
    }
    if (value.isString()) {
      out << quint8(TagText) << value.string();
      return;
    }
    if (ArrayPtr items = value.array()) {
      out << quint8(TagList) << quint32(items->size());
      for (const Value& item : *items) writeValue(out, item, depth + 1);
      return;
    }
  }
  out << quint8(TagUndefined);
}

bool readValue(QDataStream& in, Value& value, int depth) {
  quint8 tag = TagUndefined;
  in >> tag;
  switch (tag) {
    case TagUndefined: value = Value(); break;
    case TagBool: { bool b = false; in >> b; value = Value(b); break; }
    case TagNumber: { double d = 0; in >> d; value = Value(d); break; }
    case TagText: { QString s; in >> s; value = Value(std::move(s)); break; }
    case TagList: {
      quint32 count = 0;
      in >> count;
      // Each item takes at least its tag byte, so a count above the frame size cannot be genuine.
      if (depth >= MaximumDepth || count > quint32(MaximumFrameBytes)) return false;
      ValueArray items;
      for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        Value item;
        if (!readValue(in, item, depth + 1)) return false;
        items.push_back(std::move(item));
      }
      value = Value(makeArray(std::move(items)));
      break;
    }
    default: return false;
  }
  return in.status() == QDataStream::Ok;
}

// Waits until the descriptor can be read or the deadline passes.
bool waitReadable(int fd, Deadline deadline) {
  for (;;) {
    int timeout = -1;
    if (deadline != Deadline::max()) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      // The remaining time was cut to whole milliseconds, so one is added: 12.7 ms left polls for
      // 13, not 12. The cap keeps the value within int; a longer wait simply goes round the loop
      // again.
      timeout = int(std::min<long long>(left.count() + 1, 60000));
    }
    pollfd p{fd, POLLIN, 0};
    int ready = ::poll(&p, 1, timeout);
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
  }
}

bool readExactly(int fd, char* into, size_t size, Deadline deadline) {
  while (size > 0) {
    if (!waitReadable(fd, deadline)) return false;
    ssize_t got = ::read(fd, into, size);
    // Zero bytes means the other side closed its end, so the rest will not come.
    if (got == 0) return false;
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return false;
    }
    into += got;
    size -= size_t(got);
  }
  return true;
}

}  // namespace

bool writeFrame(int fd, const QByteArray& payload) {
  if (payload.size() > MaximumFrameBytes) return false;
  // The length is in the machine's own byte order, which suits a socket between two processes on
  // one machine.
  quint32 length = quint32(payload.size());
  QByteArray frame(reinterpret_cast<const char*>(&length), sizeof length);
  frame += payload;
  const char* data = frame.constData();
  size_t left = size_t(frame.size());
  while (left > 0) {
    // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE. The call may
    // take only part of the data, hence the loop.
    ssize_t sent = ::send(fd, data, left, MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += sent;
    left -= size_t(sent);
  }
  return true;
}

// One deadline covers both the length and the payload. On false the payload may already be resized
// and partly filled, so use it only on true.
bool readFrame(int fd, QByteArray& payload, Deadline deadline) {
  quint32 length = 0;
  if (!readExactly(fd, reinterpret_cast<char*>(&length), sizeof length, deadline)) return false;
  if (length > quint32(MaximumFrameBytes)) return false;
  payload.resize(qsizetype(length));
  return readExactly(fd, payload.data(), length, deadline);
}

QByteArray encodeRequest(const QString& script, const Globals& globals, int64_t valueType) {
  QByteArray data;
  QDataStream out(&data, QIODevice::WriteOnly);
  out << script << qint64(valueType) << quint32(globals.size());
  for (const auto& [name, value] : globals) {
    out << name;
    writeValue(out, value, 0);
  }
  return data;
}

bool decodeRequest(const QByteArray& data, QString& script, Globals& globals, int64_t& valueType) {
  QDataStream in(data);
  qint64 type = 0;
  quint32 count = 0;
  in >> script >> type >> count;
  valueType = type;
  globals.clear();
  for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
    QString name;
    Value value;
    in >> name;
    if (!readValue(in, value, 0)) return false;
    globals.emplace_back(std::move(name), std::move(value));
  }
  return in.status() == QDataStream::Ok;
}

QByteArray encodeResult(const Value& result) {
  QByteArray data;
  QDataStream out(&data, QIODevice::WriteOnly);
  // QDataStream stores text as two bytes per UTF-16 unit; the 64 leaves room for the tag and
  // length. A text of 8388576 units still passes, and one more is sent as undefined. Without this
  // test writeFrame would refuse the frame and the script process would leave its loop and end.
  if (result.isString() && result.string().size() * 2 + 64 > MaximumFrameBytes) out << quint8(TagUndefined);
  else writeValue(out, result.array() ? Value() : result, 0);
  return data;
}

// A damaged or truncated answer gives nil, just as an undefined result does.
Value decodeResult(const QByteArray& data) {
  QDataStream in(data);
  Value value;
  return readValue(in, value, 0) ? value : Value();
}

}  // namespace vg::scriptwire
