#include "Dozoruzidov/ZVAppKit/Sound/ZVSound.h"

namespace vg {

VG_DEFINE_CLASS(ZVSound)

Ref<ZVSound> ZVSound::soundNamed(const QString& name) {
  auto sound = make<ZVSound>();
  return sound->initWithContentsOfFile(pathForSoundNamed(name)) ? sound : nullptr;
}

bool ZVSound::play() {
  if (isMuted()) return false;
  return Sound::play();
}

bool ZVSound::loop() {
  if (isMuted()) return false;
  setLoops(true);
  return Sound::play();
}

bool ZVSound::resume() {
  if (isMuted()) return false;
  // The platform's sounds cannot pause: resuming a stopped sound starts it again.
  if (isPlaying()) return true;
  return Sound::play();
}

}  // namespace vg
