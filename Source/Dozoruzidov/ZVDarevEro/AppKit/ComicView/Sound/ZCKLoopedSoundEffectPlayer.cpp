/*
 * Plays and stops looped sounds by effect type, keeping loaded ones in a single table shared by
 * the whole process. A sound is loaded and set to loop at its first play, and later plays reuse
 * it.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Sound/ZCKLoopedSoundEffectPlayer.h"

#include <QHash>

#include "Platform/UI/Sound/Sound.h"

namespace vg {

namespace {
QHash<QString, Ref<Sound>>& sounds() {
  static QHash<QString, Ref<Sound>> table = [] {
    QHash<QString, Ref<Sound>> t;
    t.reserve(3);
    return t;
  }();
  return table;
}
}  // namespace

QString ZCKLoopedSoundEffectPlayer::soundNameForType(unsigned type) {
  switch (type) {
    case ZCKSoundEffectDrag: return QStringLiteral("r drag");
    case ZCKSoundEffectResizing: return QStringLiteral("resizing");
    case ZCKSoundEffectRotate: return QStringLiteral("rotate");
    default: return QString();
  }
}

void ZCKLoopedSoundEffectPlayer::playSoundEffect(unsigned type) {
  if (Sound::isMuted()) return;
  const QString name = soundNameForType(type);
  if (name.isEmpty()) return;
  // The raw pointer stays valid because the table still holds a reference to the sound.
  if (Sound* sound = sounds().value(name).get()) {
    sound->play();
    return;
  }
  Ref<Sound> sound = Sound::soundNamed(name);
  // A sound that fails to load is not stored, so the next play tries to load it again.
  if (!sound) return;
  sound->setLoops(true);
  sounds().insert(name, sound);
  sound->play();
}

void ZCKLoopedSoundEffectPlayer::pauseSoundEffect(unsigned type) {
  const QString name = soundNameForType(type);
  Sound* sound = name.isEmpty() ? nullptr : sounds().value(name).get();
  if (!sound) return;
  sound->stop();
  // Removed only after stopping, as the table may hold the last reference. The next play once
  // unmuted loads the sound afresh.
  if (Sound::isMuted()) sounds().remove(name);
}

Sound* ZCKLoopedSoundEffectPlayer::loadedSound(unsigned type) {
  const QString name = soundNameForType(type);
  return name.isEmpty() ? nullptr : sounds().value(name).get();
}

size_t ZCKLoopedSoundEffectPlayer::loadedSoundCount() { return size_t(sounds().size()); }

}  // namespace vg
