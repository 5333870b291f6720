// The product's document access: Info and XMP through the engine, the
// viewer document through a look-up that the document model installs.
#pragma once

#include "DocInfo/YDocAccess.h"

#include <functional>
#include <utility>
#include <vector>

class YEngineDocAccess : public YDocAccess {
public:
  using ViewerLookup = std::function<bool(DDDoc doc, QString* filePath, bool* readOnly)>;

  std::string infoBytes(DDDoc doc, const char* key) override;
  void setInfoBytes(DDDoc doc, const char* key, const std::string& bytes) override;
  void removeInfo(DDDoc doc, const char* key) override;
  QString xmpPacket(DDDoc doc) override;
  void setXmpPacket(DDDoc doc, const QString& packet) override;
  void registerXmpDidChange(YXmpDidChangeProc proc, void* clientData) override;
  void unregisterXmpDidChange(YXmpDidChangeProc proc, void* clientData) override;
  // No look-up installed: no viewer document shows any engine document.
  bool viewerDocument(DDDoc doc, QString* filePath, bool* readOnly) override;

  static YEngineDocAccess& instance();
  // Hands an engine XMP change to the registered procedures; the change
  // signal calls it.
  static void xmpDidChange(DDDoc doc, DUText packet);
  // Installed by the document model (DVDocFromDDDoc and the document's
  // file path and read-only state).
  static void setViewerLookup(ViewerLookup lookup);

private:
  ViewerLookup lookup_;
  std::vector<std::pair<YXmpDidChangeProc, void*>> xmpObservers_;
};
