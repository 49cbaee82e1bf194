// Sounds the interface plays: a WAV file played through Qt's sound effect (SoundOutput.h). Silent (play
// answers false) when sounds are muted or when the machine has no audio output.
#pragma once
#include <QString>
#include <memory>

#include "Platform/Foundation/Runtime.h"

namespace vg {

class SoundPlayer;

class Sound : public Object {
  VG_OBJECT(Sound, Object)

 public:
  Sound();
  ~Sound() override;
  // "Sounds/<name>.wav" among the resources; none for a name that is not a plain file
  // name or a sound that does not exist.
  static Ref<Sound> soundNamed(const QString& name);
  static Ref<Sound> withContentsOfFile(const QString& path);
  // The file of the sound named `name`; empty as above.
  static QString pathForSoundNamed(const QString& name);

  const QString& path() const { return m_path; }
  double volume() const { return m_volume; }
  void setVolume(double volume);
  // A looping sound plays until stopped; stop then play starts it again.
  bool loops() const { return m_loops; }
  void setLoops(bool loops);
  bool play();
  void stop();
  bool isPlaying() const;

  static bool isMuted();
  static void setMuted(bool muted);
  // The platform's alert beep, heard whether or not sounds are muted; counted, so that
  // callers can tell that it sounded.
  static void beep();
  static uint64_t beepCount();
  // Whether the machine has an audio output to play on.
  static bool audioAvailable();

 protected:
  // Plays the file at `path`; false when there is no such file.
  bool initWithContentsOfFile(const QString& path);

 private:
  QString m_path;
  double m_volume = 1;
  bool m_loops = false;
  std::unique_ptr<SoundPlayer> m_player;
};

}  // namespace vg
