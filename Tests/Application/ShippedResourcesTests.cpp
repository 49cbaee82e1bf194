// The pictures shipped in Resources/ load without libpng warnings: none carries an
// embedded colour profile chunk (iCCP), which libpng checks and warns about.
#include <QDirIterator>
#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

#include "TestSupport.h"

namespace vg {
namespace {

// The chunk types of a PNG file in order; empty when it is not a PNG.
QStringList pngChunkTypes(const QByteArray& data) {
  static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
  if (!data.startsWith(signature)) return {};
  QStringList types;
  qsizetype at = signature.size();
  while (at + 12 <= data.size()) {
    const quint32 length = qFromBigEndian<quint32>(data.constData() + at);
    types << QString::fromLatin1(data.mid(at + 4, 4));
    if (length > quint32(data.size())) break;
    at += 12 + qsizetype(length);
  }
  return types;
}

TEST(ShippedResources, NoPNGCarriesAnEmbeddedColourProfile) {
  QDirIterator it(test::sourceDir() + QStringLiteral("/Resources"), {QStringLiteral("*.png")}, QDir::Files,
                  QDirIterator::Subdirectories);
  int pictures = 0;
  while (it.hasNext()) {
    const QString path = it.next();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QStringList types = pngChunkTypes(file.readAll());
    EXPECT_FALSE(types.isEmpty()) << path.toStdString();
    EXPECT_FALSE(types.contains(QStringLiteral("iCCP"))) << path.toStdString();
    ++pictures;
  }
  EXPECT_GT(pictures, 100);
}

}  // namespace
}  // namespace vg
