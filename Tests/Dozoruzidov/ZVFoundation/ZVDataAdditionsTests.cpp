/*
 * Checks compression to a bare DEFLATE stream and back, the hexadecimal form of bytes, and date
 * text for the style pairs of one locale. The compressed bytes are also read with zlib directly,
 * so the format is tested apart from the matching decompress function.
 */
#include "Dozoruzidov/ZVFoundation/ZVDataAdditions.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <zlib.h>

#include "Dozoruzidov/ZVFoundation/ZVDateAdditions.h"

namespace vg {
namespace {

TEST(ZVDataAdditions, CompressRoundTripsAsRawDeflate) {
  QByteArray text = QByteArray("comic page ").repeated(5000);
  std::optional<QByteArray> packed = compress(text);
  ASSERT_TRUE(packed);
  // The text is 11 bytes repeated 5000 times, 55000 in all, so the packed form must stay under
  // 5500.
  EXPECT_LT(packed->size(), text.size() / 10);
  EXPECT_EQ(decompress(*packed), text);

  // No zlib header: a raw inflater reads it as it is.
  z_stream s{};
  // Negative window bits tell zlib to expect no header and no checksum.
  ASSERT_EQ(inflateInit2(&s, -15), Z_OK);
  QByteArray out(text.size(), '\0');
  s.next_in = reinterpret_cast<Bytef*>(packed->data());
  s.avail_in = uInt(packed->size());
  s.next_out = reinterpret_cast<Bytef*>(out.data());
  s.avail_out = uInt(out.size());
  EXPECT_EQ(inflate(&s, Z_FINISH), Z_STREAM_END);
  inflateEnd(&s);
  EXPECT_EQ(out, text);

  // The results are optionals, and one without a value equals no byte array, so this also proves
  // that empty input is a success.
  EXPECT_EQ(compress(QByteArray()), QByteArray());
  EXPECT_EQ(decompress(QByteArray()), QByteArray());
}

// Damage must give no value at all, not the part decoded so far. The leading 0xff asks for block
// type 3, which DEFLATE reserves.
TEST(ZVDataAdditions, DecompressRefusesDamagedStreams) {
  QByteArray packed = *compress(QByteArray("some text to pack, some text to pack").repeated(100));
  EXPECT_FALSE(decompress(packed.left(packed.size() / 2)));      // truncated
  EXPECT_FALSE(decompress(QByteArray("\xff\xff\xff\xff", 4)));   // not DEFLATE
}

TEST(ZVDataAdditions, HexadecimalString) {
  EXPECT_EQ(hexadecimalString(QByteArray("\x0a\xff", 2)), QStringLiteral("0aff"));
  EXPECT_EQ(hexadecimalString(QByteArray()), QString());
}

TEST(ZVDateAdditions, StylesOfALocale) {
  QLocale us(QLocale::English, QLocale::UnitedStates);
  // The date is built in the machine's own time zone, so the expected 3:04 PM holds wherever the
  // test runs.
  QDateTime local(QDate(2021, 1, 2), QTime(15, 4, 5));
  Date date = Date::fromUnix(double(local.toSecsSinceEpoch()));
  const std::tuple<int, int, const char*> cases[] = {
      {DateFormatterShortStyle, DateFormatterNoStyle, "1/2/21"},
      {DateFormatterMediumStyle, DateFormatterNoStyle, "Jan 2, 2021"},
      {DateFormatterLongStyle, DateFormatterNoStyle, "January 2, 2021"},
      {DateFormatterFullStyle, DateFormatterNoStyle, "Saturday, January 2, 2021"},
      {DateFormatterNoStyle, DateFormatterShortStyle, "3:04 PM"},
      {DateFormatterNoStyle, DateFormatterMediumStyle, "3:04:05 PM"},
      {DateFormatterMediumStyle, DateFormatterShortStyle, "Jan 2, 2021, 3:04 PM"},
      {DateFormatterNoStyle, DateFormatterNoStyle, ""},
  };
  for (auto [dateStyle, timeStyle, text] : cases)
    EXPECT_EQ(descriptionWithDateStyleTimeStyle(date, dateStyle, timeStyle, us), QString::fromUtf8(text))
        << dateStyle << "/" << timeStyle;
}

}  // namespace
}  // namespace vg
