// The looped sounds handles play while they are dragged: loaded on first use, kept for
// the whole run, paused between drags and resumed. Silent while sounds are muted.
#pragma once
#include <QString>

#include "Platform/Foundation/Runtime.h"

namespace vg {

class Sound;

enum ZCKSoundEffectType : unsigned {
  ZCKSoundEffectDrag = 0,
  ZCKSoundEffectResizing = 1,
  ZCKSoundEffectRotate = 2,
};

class ZCKLoopedSoundEffectPlayer {
 public:
  // The sound's name, empty for a type without one.
  static QString soundNameForType(unsigned type);
  static void playSoundEffect(unsigned type);
  static void pauseSoundEffect(unsigned type);
  // The sound kept under the type's name, if loaded.
  static Sound* loadedSound(unsigned type);
  static size_t loadedSoundCount();
};

}  // namespace vg
