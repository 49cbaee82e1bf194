/*
 * Hops from chunk header to chunk header by seeking, so that a declared length is compared with
 * the device's size without the chunk's data being read.
 */
#include "Platform/ImageIO/PNGChunkCheck.h"

#include <QIODevice>
#include <QtEndian>

namespace vg {

bool pngChunksLieWithin(QIODevice& device, bool untilImageData) {
  if (!device.seek(0) || !isPNGData(device.peek(8))) {
    device.seek(0);
    return true;
  }
  const qint64 size = device.size();
  bool within = true;
  for (qint64 at = 8; at + 8 <= size;) {
    char header[8];
    if (!device.seek(at) || device.read(header, 8) != 8) break;
    const quint32 length = qFromBigEndian<quint32>(header);
    const QByteArray type(header + 4, 4);
    // Length, type and checksum add 12 bytes to the data; 64 bits keep the sum from wrapping.
    const qint64 end = at + 12 + qint64(length);
    if (type == "IDAT") {
      if (untilImageData) break;
    } else if (length > 0x7fffffffu || end > size) {
      within = false;
      break;
    }
    if (type == "IEND") break;
    at = end;
  }
  device.seek(0);
  return within;
}

}  // namespace vg
