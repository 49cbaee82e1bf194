// Keyed coding of points, sizes and rects through the coder's own geometry
// operations, so the archiver in use decides the stored form.
#pragma once
#include "Platform/Foundation/Coder.h"

namespace vg {

inline void encodeZVPointForKey(Coder& coder, Point p, const QString& key) { coder.encodePointForKey(p, key); }
inline void encodeZVSizeForKey(Coder& coder, Size s, const QString& key) { coder.encodeSizeForKey(s, key); }
inline void encodeZVRectForKey(Coder& coder, const Rect& r, const QString& key) { coder.encodeRectForKey(r, key); }
inline Point decodeZVPointForKey(Coder& coder, const QString& key) { return coder.decodePointForKey(key); }
inline Size decodeZVSizeForKey(Coder& coder, const QString& key) { return coder.decodeSizeForKey(key); }
inline Rect decodeZVRectForKey(Coder& coder, const QString& key) { return coder.decodeRectForKey(key); }

}  // namespace vg
