// A check of a PNG's chunk lengths before a reader takes it: libpng allocates and clears
// the bytes a chunk declares (up to 2 GB) before it finds the data short, so a file of a
// few hundred bytes could cost gigabytes.
#pragma once
#include <QByteArray>

class QIODevice;

namespace vg {

inline bool isPNGData(const QByteArray& head) { return head.startsWith(QByteArrayLiteral("\x89PNG\r\n\x1a\n")); }

// Whether every chunk but the image data lies within the device's bytes (image data cut
// short is the decoder's to show as far as it goes). With `untilImageData`, only the
// chunks before the first image data are looked at, as reading the header does. Data
// that is no PNG passes. The device is left at its start.
bool pngChunksLieWithin(QIODevice& device, bool untilImageData);

}  // namespace vg
