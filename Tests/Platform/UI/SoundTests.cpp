// Sounds: silent and harmless when muted or without an audio output; names are file
// names, never paths.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Platform/UI/Sound/Sound.h"

namespace vg {
namespace {

// A tenth of a second of silence as 8-bit mono WAV.
QByteArray silentWav() {
  const quint32 samples = 800;
  QByteArray wav;
  auto u32 = [&](quint32 v) { for (int i = 0; i < 4; ++i) wav.append(char((v >> (8 * i)) & 0xff)); };
  auto u16 = [&](quint16 v) { wav.append(char(v & 0xff)); wav.append(char(v >> 8)); };
  wav.append("RIFF");
  u32(36 + samples);
  wav.append("WAVEfmt ");
  u32(16), u16(1), u16(1), u32(8000), u32(8000), u16(1), u16(8);
  wav.append("data");
  u32(samples);
  wav.append(QByteArray(int(samples), char(128)));
  return wav;
}

TEST(Sounds, MutedOrWithoutAnOutputPlayNothingAndNamesAreNotPaths) {
  QTemporaryDir dir;
  QFile file(dir.filePath(QStringLiteral("pop.wav")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(silentWav());
  file.close();
  Ref<Sound> sound = Sound::withContentsOfFile(file.fileName());
  ASSERT_TRUE(sound);
  Sound::setMuted(true);
  EXPECT_FALSE(sound->play());
  EXPECT_FALSE(sound->isPlaying());
  Sound::setMuted(false);
  EXPECT_EQ(sound->play(), Sound::audioAvailable());
  sound->stop();
  sound->setVolume(7);
  EXPECT_EQ(sound->volume(), 1);

  EXPECT_FALSE(Sound::withContentsOfFile(dir.filePath(QStringLiteral("missing.wav"))));
  for (const char* name : {"", "../pop", "a/b", ".hidden", "NoSuchSound"}) EXPECT_FALSE(Sound::soundNamed(QString::fromUtf8(name))) << name;
}

}  // namespace
}  // namespace vg
