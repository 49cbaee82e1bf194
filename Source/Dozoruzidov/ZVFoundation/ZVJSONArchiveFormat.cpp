#include "Dozoruzidov/ZVFoundation/ZVJSONArchiveFormat.h"

#include <QDateTime>
#include <cmath>

namespace vg::zvjson {

std::optional<QString> formatDate(const Date& date) {
  const double ms = std::round(date.unixSeconds() * 1000.0);
  // QDateTime keeps milliseconds in 64 bits; years stay within four digits.
  constexpr double Limit = 253402300799999.0;  // 9999-12-31T23:59:59.999Z
  if (!std::isfinite(ms) || ms < -62135596800000.0 || ms > Limit) return std::nullopt;
  const QDateTime time = QDateTime::fromMSecsSinceEpoch(int64_t(ms), Qt::UTC);
  if (!time.isValid()) return std::nullopt;
  return time.toString(Qt::ISODateWithMs);
}

std::optional<Date> parseDate(const QString& text) {
  // A zone is required: a bare local time means nothing in an archive.
  const qsizetype t = text.indexOf(u'T');
  if (t < 0) return std::nullopt;
  const QStringView time = QStringView(text).mid(t + 1);
  if (!time.endsWith(u'Z') && !time.contains(u'+') && !time.contains(u'-')) return std::nullopt;
  const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (!parsed.isValid()) return std::nullopt;
  return Date::fromUnix(double(parsed.toMSecsSinceEpoch()) / 1000.0);
}

QString encodeBase64(const QByteArray& bytes) { return QString::fromLatin1(bytes.toBase64()); }

std::optional<QByteArray> decodeBase64(const QString& text) {
  QByteArray alphabet;
  alphabet.reserve(text.size());
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+' || u == '/' || u == '=')
      alphabet.append(char(u));
  }
  // One character past a whole group encodes no byte: the decoder would drop it silently.
  if ((alphabet.size() - alphabet.count('=')) % 4 == 1) return std::nullopt;
  auto result = QByteArray::fromBase64Encoding(alphabet, QByteArray::AbortOnBase64DecodingErrors);
  if (!result) return std::nullopt;
  return std::move(result.decoded);
}

}  // namespace vg::zvjson
