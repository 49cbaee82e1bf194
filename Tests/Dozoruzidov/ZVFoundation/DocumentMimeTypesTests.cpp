// The shared-mime-info file the program installs names the same document types as the
// type table: each declared glob's extension maps to the identifier of its MIME type.
#include <QFile>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVFoundation/ZVUniformTypes.h"
#include "TestSupport.h"

namespace vg {
namespace {

TEST(DocumentMimeTypes, InstalledDeclarationsMatchTheTypeTable) {
  QFile file(test::sourceDir() + QStringLiteral("/Resources/Linux/vignora.xml"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&file);
  QString mimeType;
  QStringList identifiers;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == QLatin1String("mime-type")) mimeType = xml.attributes().value(QLatin1String("type")).toString();
    if (xml.name() != QLatin1String("glob")) continue;
    QString pattern = xml.attributes().value(QLatin1String("pattern")).toString();
    ASSERT_TRUE(pattern.startsWith(QLatin1String("*."))) << pattern.toStdString();
    QString identifier = ZVTypeIdentifierForMIMEType(mimeType);
    EXPECT_FALSE(identifier.isEmpty()) << mimeType.toStdString();
    EXPECT_EQ(ZVPreferredTypeIdentifierForExtension(pattern.mid(2)), identifier) << pattern.toStdString();
    identifiers << identifier;
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  identifiers.sort();
  EXPECT_EQ(identifiers, QStringList({ZVArchiveTypeIdentifier, ZVBundleTypeIdentifier, ZVTemplateTypeIdentifier}));
}

}  // namespace
}  // namespace vg
