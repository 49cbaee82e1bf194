// JPEG 2000 through OpenJPEG: JP2 files and bare codestreams read, JP2 files
// written (8 bits a sample, grey or RGB, with alpha when the picture has it).
#pragma once
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <optional>

namespace vg {

// Whether the data starts like a JP2 file or a JPEG 2000 codestream.
bool isJPEG2000(const QByteArray& head);

// The image size from the main header; none when it cannot be read.
std::optional<QSize> readJPEG2000Size(const QByteArray& data);

// Decodes, dropping `reduce` resolution levels (each halves the size); a null
// image when the data is damaged or the pixels would exceed the limit.
QImage decodeJPEG2000(const QByteArray& data, int allocationLimitMB, int reduce = 0);

// A JP2 file: lossless for a quality of 1 or none, else lossy at a quality of
// 0 to 1. A positive DPI is stored as the default display resolution.
QByteArray encodeJPEG2000(const QImage& image, std::optional<double> quality, std::optional<double> dpi);

}  // namespace vg
