// The handles' looped sounds: nothing starts while muted, a loaded sound is kept and
// resumed rather than loaded again, and one paused while muted is forgotten.
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Sound/ZCKLoopedSoundEffectPlayer.h"
#include "Platform/UI/Sound/Sound.h"

namespace vg {
namespace {

struct Unmuted {
  bool was = Sound::isMuted();
  ~Unmuted() { Sound::setMuted(was); }
};

TEST(ZCKLoopedSoundEffectPlayer, SoundsLoadOnceLoopAndAreForgottenWhenPausedWhileMuted) {
  Unmuted restore;
  EXPECT_EQ(ZCKLoopedSoundEffectPlayer::soundNameForType(7), QString());
  for (unsigned type : {0u, 1u, 2u}) EXPECT_NE(Sound::soundNamed(ZCKLoopedSoundEffectPlayer::soundNameForType(type)), nullptr) << type;

  Sound::setMuted(true);
  ZCKLoopedSoundEffectPlayer::playSoundEffect(ZCKSoundEffectResizing);
  EXPECT_EQ(ZCKLoopedSoundEffectPlayer::loadedSound(ZCKSoundEffectResizing), nullptr);

  Sound::setMuted(false);
  ZCKLoopedSoundEffectPlayer::playSoundEffect(ZCKSoundEffectResizing);
  ZCKLoopedSoundEffectPlayer::playSoundEffect(7);
  Sound* resizing = ZCKLoopedSoundEffectPlayer::loadedSound(ZCKSoundEffectResizing);
  ASSERT_NE(resizing, nullptr);
  EXPECT_TRUE(resizing->loops());
  EXPECT_EQ(ZCKLoopedSoundEffectPlayer::loadedSoundCount(), 1u);
  // Between drags the sound stays loaded and the next drag resumes the same one.
  ZCKLoopedSoundEffectPlayer::pauseSoundEffect(ZCKSoundEffectResizing);
  EXPECT_FALSE(resizing->isPlaying());
  ZCKLoopedSoundEffectPlayer::playSoundEffect(ZCKSoundEffectResizing);
  EXPECT_EQ(ZCKLoopedSoundEffectPlayer::loadedSound(ZCKSoundEffectResizing), resizing);

  ZCKLoopedSoundEffectPlayer::playSoundEffect(ZCKSoundEffectRotate);
  EXPECT_EQ(ZCKLoopedSoundEffectPlayer::loadedSoundCount(), 2u);
  Sound::setMuted(true);
  ZCKLoopedSoundEffectPlayer::pauseSoundEffect(ZCKSoundEffectRotate);
  EXPECT_EQ(ZCKLoopedSoundEffectPlayer::loadedSound(ZCKSoundEffectRotate), nullptr);
  EXPECT_NE(ZCKLoopedSoundEffectPlayer::loadedSound(ZCKSoundEffectResizing), nullptr);
  ZCKLoopedSoundEffectPlayer::pauseSoundEffect(ZCKSoundEffectResizing);
  EXPECT_EQ(ZCKLoopedSoundEffectPlayer::loadedSoundCount(), 0u);
}

}  // namespace
}  // namespace vg
