// The document window in a real X server with its first page at actual size, for the
// canvas's tools driven by pointer events from a second X connection.
#pragma once

#include "Application/Window/ZKAWindowController.h"
#include "Application/ZKADocument.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Selection/ZCKBaseDocumentViewController.h"
#include "Platform/Foundation/UndoManager.h"
#include "Support/AppInXServer.h"

namespace vg::test {

class CanvasToolInXServer : public AppInXServer {
 protected:
  void SetUp() override {
    AppInXServer::SetUp();
    showFirstPageAtActualSize();
  }

  ZCKBaseDocumentViewController* dvc() const { return m_window->documentViewController(); }
  UndoManager* undo() const { return m_window->zkaDocument()->undoManager(); }
};

}  // namespace vg::test
