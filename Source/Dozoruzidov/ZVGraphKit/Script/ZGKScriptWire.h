// The messages between a scripted node and its script process: length-prefixed frames
// over a socket, each a request (script, globals, value type) or a result.
#pragma once
#include <QByteArray>
#include <QString>
#include <chrono>
#include <utility>
#include <vector>

#include "Platform/Foundation/Value.h"

namespace vg::scriptwire {

using Globals = std::vector<std::pair<QString, Value>>;
using Deadline = std::chrono::steady_clock::time_point;

// The largest frame either side accepts: a result text longer than this answers nil.
constexpr qsizetype MaximumFrameBytes = 16 * 1024 * 1024;

// Writes the whole frame; false when the other side is gone.
bool writeFrame(int fd, const QByteArray& payload);
// Reads one frame; false at the end of the stream, on an error, a frame that is too
// large, or when the deadline passes first.
bool readFrame(int fd, QByteArray& payload, Deadline deadline);

// Numbers (booleans kept apart), texts and lists of them; anything else is undefined.
QByteArray encodeRequest(const QString& script, const Globals& globals, int64_t valueType);
bool decodeRequest(const QByteArray& data, QString& script, Globals& globals, int64_t& valueType);
// A number, a text or nil.
QByteArray encodeResult(const Value& result);
Value decodeResult(const QByteArray& data);

}  // namespace vg::scriptwire
