// A new desktop document under a document view controller, for the script editor's tests.
#pragma once
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Document/ZCKDocument.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Selection/ZCKBaseDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Script/Script.h"
#include "Platform/Foundation/NotificationCenter.h"

namespace vg::test {

// The destructor closes the document while the controller is still alive, as members are destroyed
// only after the destructor's body has run.
struct ScriptDocument {
  Ref<ZCKDocument> doc = ZCKDocument::untitledDocument();
  Ref<ZCKBaseDocumentViewController> dvc = make<ZCKBaseDocumentViewController>();

  ScriptDocument() { dvc->setDocument(doc.get()); }
  ~ScriptDocument() { doc->close(); }
  ScriptMetaData& metaData() const { return *doc->script()->metaData(); }
  // Lists the tags of an element type in their stored order. A balloon tag also carries its
  // subtype, as in "WHISPERED=4"; other tags give the bare keyword.
  QStringList keywords(const QString& type) const {
    QStringList words;
    for (const Value& tag : metaData().metaDataForElementType(type)->tags())
      if (auto balloon = tag.asRef<BalloonMetaDataTag>()) words << balloon->keywordTag() + u'=' + QString::number(balloon->type());
      else words << tag.string();
    return words;
  }
};

// Counts the settings-changed notices while alive.
struct MetaDataChanges {
  int count = 0;
  // The callback captures this, so the destructor has to remove the observer before the counter
  // goes away.
  Ref<Object> token = NotificationCenter::defaultCenter().addObserverForName(
      ScriptMetaDataChangedNotification, nullptr, [this](const Notification&) { ++count; });
  ~MetaDataChanges() { NotificationCenter::defaultCenter().removeObserver(token.get()); }
};

}  // namespace vg::test
