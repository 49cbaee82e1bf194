// Qt Multimedia behind the interface's sounds, in a module loaded when a sound first
// plays: its libraries (the sound server's client, codecs) cost launch more than the
// sounds are worth before one is heard.
#pragma once
#include <QString>
#include <memory>

namespace vg {

class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  virtual void setVolume(double volume) = 0;
  virtual void setLoops(bool loops) = 0;
  virtual void play() = 0;
  virtual void stop() = 0;
  virtual bool isPlaying() const = 0;
};

class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  // Whether the machine has an audio output to play on.
  virtual bool hasAudioOutput() = 0;
  // A player of the WAV file, made on the main thread.
  virtual std::unique_ptr<SoundPlayer> playerForFile(const QString& path) = 0;
};

}  // namespace vg

// The module's one entry point.
extern "C" vg::SoundOutput* vgSoundOutput();
