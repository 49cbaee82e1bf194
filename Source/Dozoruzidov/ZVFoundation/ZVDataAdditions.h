// Data compression and hexadecimal text.
#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

namespace vg {

// A raw DEFLATE stream (no zlib header or checksum); empty data stays empty;
// none, with an error logged, on failure.
std::optional<QByteArray> compress(const QByteArray& data);
// The inverse of compress.
std::optional<QByteArray> decompress(const QByteArray& data);
// Two lower-case hexadecimal digits per byte, in byte order.
QString hexadecimalString(const QByteArray& data);

}  // namespace vg
