#include "Platform/UI/Sound/Sound.h"

#include <QApplication>
#include <QAudioDevice>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>
#include <algorithm>
#include <atomic>

#include "Platform/Foundation/Bundle.h"
#include "Platform/UI/Application/Application.h"

namespace vg {

VG_DEFINE_CLASS(Sound)

namespace {
bool& muted() {
  static bool value = false;
  return value;
}
std::atomic<uint64_t> gBeeps{0};
}  // namespace

void Sound::beep() {
  ++gBeeps;
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
}

uint64_t Sound::beepCount() { return gBeeps; }

Sound::~Sound() { delete m_effect; }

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
  if (path.isEmpty() || !QFileInfo(path).isFile()) return false;
  m_path = path;
  return true;
}

void Sound::setVolume(double volume) {
  m_volume = std::clamp(volume, 0.0, 1.0);
  if (m_effect) m_effect->setVolume(float(m_volume));
}

void Sound::setLoops(bool loops) {
  m_loops = loops;
  if (m_effect) m_effect->setLoopCount(m_loops ? QSoundEffect::Infinite : 1);
}

bool Sound::isMuted() { return muted(); }

void Sound::setMuted(bool on) { muted() = on; }

bool Sound::audioAvailable() { return haveWidgetApplication() && !QMediaDevices::audioOutputs().isEmpty(); }

bool Sound::play() {
  if (muted() || !audioAvailable()) return false;
  if (!m_effect) {
    m_effect = new QSoundEffect();
    m_effect->setSource(QUrl::fromLocalFile(m_path));
  }
  m_effect->setVolume(float(m_volume));
  m_effect->setLoopCount(m_loops ? QSoundEffect::Infinite : 1);
  m_effect->play();
  return true;
}

void Sound::stop() {
  if (m_effect) m_effect->stop();
}

bool Sound::isPlaying() const { return m_effect && m_effect->isPlaying(); }

}  // namespace vg
