#include "Platform/Foundation/Documents/Document.h"

#include <gtest/gtest.h>

#include "Platform/Foundation/FileManager.h"
#include "TestSupport.h"

namespace vg {
namespace {

// Holds some text; writes it as a file, or as a folder of two files when the type is "folder".
class TextDocument : public Document {
 public:
  QByteArray text;
  bool failWrite = false;   // writes part of the result, then fails
  bool fillError = true;    // whether the failing write says why

 protected:
  bool readFromContents(const QString& path, const QString& type, Ref<Error>* error) override {
    auto bytes = FileManager::readFile(type == QStringLiteral("folder") ? path + QStringLiteral("/b") : path, error);
    if (!bytes) return false;
    if (bytes->startsWith("bad")) {
      setError(error, documentError(FileReadCorruptFileError, QStringLiteral("corrupt"), path));
      return false;
    }
    text = *bytes;
    return true;
  }
  bool writeToContents(const QString& path, const QString& type, SaveOperationType, Ref<Error>* error) override {
    QString file = path;
    if (type == QStringLiteral("folder")) {
      if (!FileManager::createDirectory(path, false, error)) return false;
      if (!FileManager::writeFileAtomically(path + QStringLiteral("/a"), "first", error)) return false;
      file = path + QStringLiteral("/b");
    }
    if (failWrite) {
      FileManager::writeFileAtomically(file, text.left(1));
      if (fillError) setError(error, Error::posix(ENOSPC, file));
      return false;
    }
    return FileManager::writeFileAtomically(file, text, error);
  }
};

QByteArray contentOf(const QString& path, const QString& type) {
  return *FileManager::readFile(type == QStringLiteral("folder") ? path + QStringLiteral("/b") : path);
}

TEST(Document, FailedSaveLeavesPreviousFileIntactAndNoStaging) {
  for (QString type : {QStringLiteral("file"), QStringLiteral("folder")}) {
    for (bool fillError : {true, false}) {
      SCOPED_TRACE(type.toStdString() + (fillError ? " with error" : " without error"));
      test::TemporaryFolder dir;
      QString path = dir.file(QStringLiteral("Story.vgc"));
      auto doc = make<TextDocument>();
      doc->text = "version one";
      ASSERT_TRUE(doc->saveToPath(path, type, SaveOperationType::SaveAs));
      doc->text = "version two";
      doc->updateChangeCount(DocumentChangeType::Done);
      doc->failWrite = true;
      doc->fillError = fillError;

      Ref<Error> error;
      EXPECT_FALSE(doc->save(&error));
      ASSERT_TRUE(error);
      EXPECT_FALSE(error->localizedDescription().isEmpty());
      EXPECT_EQ(contentOf(path, type), QByteArray("version one"));
      EXPECT_EQ(*FileManager::contentsOfDirectory(dir.path()), QStringList{QStringLiteral("Story.vgc")});
      EXPECT_TRUE(doc->isDocumentEdited());

      doc->failWrite = false;
      ASSERT_TRUE(doc->save());
      EXPECT_EQ(contentOf(path, type), QByteArray("version two"));
      EXPECT_EQ(*FileManager::contentsOfDirectory(dir.path()), QStringList{QStringLiteral("Story.vgc")});
      EXPECT_FALSE(doc->isDocumentEdited());
    }
  }
}

TEST(Document, SaveOperationsAdoptPlaceOnlyForSaveAndSaveAs) {
  test::TemporaryFolder dir;
  auto doc = make<TextDocument>();
  EXPECT_EQ(doc->displayName(), QStringLiteral("Untitled"));
  Ref<Error> error;
  EXPECT_FALSE(doc->save(&error));
  EXPECT_TRUE(error);

  doc->text = "hello";
  doc->updateChangeCount(DocumentChangeType::Done);
  QString copy = dir.file(QStringLiteral("Copy.vgc"));
  ASSERT_TRUE(doc->saveToPath(copy, QStringLiteral("file"), SaveOperationType::SaveTo));
  EXPECT_TRUE(doc->filePath().isEmpty());
  EXPECT_TRUE(doc->isDocumentEdited());

  QString own = dir.file(QStringLiteral("Chapter One.vgc"));
  ASSERT_TRUE(doc->saveToPath(own, QStringLiteral("file"), SaveOperationType::SaveAs));
  EXPECT_EQ(doc->filePath(), own);
  EXPECT_EQ(doc->displayName(), QStringLiteral("Chapter One"));
  EXPECT_FALSE(doc->isDocumentEdited());

  doc->updateChangeCount(DocumentChangeType::Done);
  doc->updateChangeCount(DocumentChangeType::Redone);
  doc->updateChangeCount(DocumentChangeType::Undone);
  EXPECT_EQ(doc->changeCount(), 1);

  // A save into a folder that cannot be written fails with an error and changes nothing.
  EXPECT_FALSE(doc->saveToPath(dir.file(QStringLiteral("missing/x.vgc")), QStringLiteral("file"),
                               SaveOperationType::SaveAs, &error));
  EXPECT_TRUE(error);
  EXPECT_EQ(doc->filePath(), own);
}

TEST(Document, FailedReadKeepsStateAndRevertDropsChanges) {
  test::TemporaryFolder dir;
  QString good = dir.file(QStringLiteral("good.vgc"));
  QString bad = dir.file(QStringLiteral("bad.vgc"));
  ASSERT_TRUE(FileManager::writeFileAtomically(good, "saved"));
  ASSERT_TRUE(FileManager::writeFileAtomically(bad, "bad data"));

  auto doc = make<TextDocument>();
  ASSERT_TRUE(doc->readFromPath(good, QStringLiteral("file")));
  doc->text = "edited";
  doc->updateChangeCount(DocumentChangeType::Done);
  doc->undoManager()->registerUndoAction(doc.get(), [](Object&) {});
  ASSERT_TRUE(doc->undoManager()->canUndo());

  Ref<Error> error;
  EXPECT_FALSE(doc->readFromPath(bad, QStringLiteral("file"), &error));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), FileReadCorruptFileError);
  EXPECT_FALSE(doc->readFromPath(dir.file(QStringLiteral("none.vgc")), QStringLiteral("file"), &error));
  EXPECT_EQ(error->domain(), POSIXErrorDomain);
  EXPECT_EQ(doc->text, QByteArray("edited"));
  EXPECT_EQ(doc->filePath(), good);
  EXPECT_TRUE(doc->isDocumentEdited());

  ASSERT_TRUE(doc->revertToContentsOfPath(good, QStringLiteral("file")));
  EXPECT_EQ(doc->text, QByteArray("saved"));
  EXPECT_FALSE(doc->isDocumentEdited());
  EXPECT_FALSE(doc->undoManager()->canUndo());
}

}  // namespace
}  // namespace vg
