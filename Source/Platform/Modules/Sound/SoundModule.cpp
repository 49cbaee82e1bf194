// The sound module: the interface's sounds through Qt's sound effect.
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

#include "Platform/UI/Sound/SoundOutput.h"

namespace vg {
namespace {

class EffectPlayer final : public SoundPlayer {
 public:
  explicit EffectPlayer(const QString& path) { m_effect.setSource(QUrl::fromLocalFile(path)); }
  void setVolume(double volume) override { m_effect.setVolume(float(volume)); }
  // A loop count of 1 plays the sound once; Infinite repeats it until stop is called.
  void setLoops(bool loops) override { m_effect.setLoopCount(loops ? QSoundEffect::Infinite : 1); }
  void play() override { m_effect.play(); }
  void stop() override { m_effect.stop(); }
  bool isPlaying() const override { return m_effect.isPlaying(); }

 private:
  QSoundEffect m_effect;
};

class MultimediaOutput final : public SoundOutput {
 public:
  // The devices are listed on each call, so one connected or removed later is noticed.
  bool hasAudioOutput() override { return !QMediaDevices::audioOutputs().isEmpty(); }
  // Each call makes a separate player owned by the caller, so volume, looping and stopping affect
  // that one sound alone.
  std::unique_ptr<SoundPlayer> playerForFile(const QString& path) override { return std::make_unique<EffectPlayer>(path); }
};

}  // namespace
}  // namespace vg

// The output is a single static object; only the players it makes are the caller's to destroy.
extern "C" __attribute__((visibility("default"))) vg::SoundOutput* vgSoundOutput() {
  static vg::MultimediaOutput output;
  return &output;
}
