/*
 * Plays WAV files through a module loaded on demand, and sounds the alert beep. A Sound keeps the
 * path, volume and looping; the first play makes its player, and later ones reuse it. Muting is
 * one switch for the whole process and is read when play is called, so it does not stop a sound
 * that is already playing.
 */
#include "Platform/UI/Sound/Sound.h"

#include <QApplication>
#include <QFileInfo>
#include <algorithm>
#include <atomic>

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/ProgramModule.h"
#include "Platform/UI/WidgetApplication.h"
#include "Platform/UI/Sound/SoundOutput.h"

namespace vg {

VG_DEFINE_CLASS(Sound)

namespace {
bool& muted() {
  static bool value = false;
  return value;
}
std::atomic<uint64_t> gBeeps{0};

// Loaded on the first question about sound output; none without the module.
SoundOutput* output() {
  // Set once, on the first call; a null from a failed load is kept, and the load is not tried
  // again.
  static SoundOutput* const loaded = [] {
    using Entry = SoundOutput* (*)();
    auto entry = reinterpret_cast<Entry>(programModuleEntry("libvignora-sound.so", "vgSoundOutput"));
    return entry ? entry() : nullptr;
  }();
  return loaded;
}
}  // namespace

void Sound::beep() {
  // Counted before the check, so the count also rises without a widget application.
  ++gBeeps;
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
}

uint64_t Sound::beepCount() { return gBeeps; }

Sound::Sound() = default;
// Defined here because the header only declares SoundPlayer, and unique_ptr needs the full type to
// delete it.
Sound::~Sound() = default;

QString Sound::pathForSoundNamed(const QString& name) {
  // Names come from code and documents: a plain file name only, never a path.
  if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.startsWith(QLatin1Char('.')))
    return {};
  return Bundle::resourcePath() + QStringLiteral("/Sounds/") + name + QStringLiteral(".wav");
}

Ref<Sound> Sound::soundNamed(const QString& name) { return withContentsOfFile(pathForSoundNamed(name)); }

Ref<Sound> Sound::withContentsOfFile(const QString& path) {
  auto sound = make<Sound>();
  return sound->initWithContentsOfFile(path) ? sound : nullptr;
}

bool Sound::initWithContentsOfFile(const QString& path) {
  // A refused name arrives as an empty path and fails here, so soundNamed needs no check of its
  // own.
  if (path.isEmpty() || !QFileInfo(path).isFile()) return false;
  m_path = path;
  return true;
}

void Sound::setVolume(double volume) {
  m_volume = std::clamp(volume, 0.0, 1.0);
  if (m_player) m_player->setVolume(m_volume);
}

void Sound::setLoops(bool loops) {
  m_loops = loops;
  if (m_player) m_player->setLoops(m_loops);
}

bool Sound::isMuted() { return muted(); }

void Sound::setMuted(bool on) { muted() = on; }

// The widget application is checked first, so without one the module is not loaded.
bool Sound::audioAvailable() { return haveWidgetApplication() && output() && output()->hasAudioOutput(); }

bool Sound::play() {
  if (muted() || !audioAvailable()) return false;
  if (!m_player) m_player = output()->playerForFile(m_path);
  // Volume and looping may have been set before there was a player, so they are handed over at
  // each play.
  m_player->setVolume(m_volume);
  m_player->setLoops(m_loops);
  m_player->play();
  return true;
}

void Sound::stop() {
  if (m_player) m_player->stop();
}

bool Sound::isPlaying() const { return m_player && m_player->isPlaying(); }

}  // namespace vg
