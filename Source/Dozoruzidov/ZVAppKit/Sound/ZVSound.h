// The kit's sound: the platform's sound with one switch that mutes every sound of the
// program. Muted, nothing new starts; a sound already playing plays on.
#pragma once
#include "Platform/UI/Sound/Sound.h"

namespace vg {

class ZVSound : public Sound {
  VG_OBJECT(ZVSound, Sound)

 public:
  ZVSound() = default;
  static void mute(bool muted) { Sound::setMuted(muted); }
  static bool isMuted() { return Sound::isMuted(); }
  // The sound of the resources named `name`; none when there is none.
  static Ref<ZVSound> soundNamed(const QString& name);

  // Each answers whether the sound started: false while muted.
  bool play();
  bool loop();
  bool resume();
  bool looping() const { return loops(); }
};

}  // namespace vg
