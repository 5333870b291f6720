// The product's document access: Info and XMP through the engine, the
// viewer document through a look-up that the document model installs.
#pragma once

#include "Common/YSHookRegistry.h"
#include "DocInfo/YDocAccess.h"

#include <utility>
#include <vector>

class YEngineDocAccess : public YDocAccess {
public:
  // The viewer document showing an engine document, with its file path
  // and read-only state; false when none shows it. Installed by the
  // document model; missing: none shows any.
  static inline YSHook<bool(DDDoc doc, QString* filePath, bool* readOnly)> viewerLookup{
      "EngineDocAccess.viewerLookup"};

  std::string infoBytes(DDDoc doc, const char* key) override;
  void setInfoBytes(DDDoc doc, const char* key, const std::string& bytes) override;
  void removeInfo(DDDoc doc, const char* key) override;
  QString xmpPacket(DDDoc doc) override;
  void setXmpPacket(DDDoc doc, const QString& packet) override;
  void registerXmpDidChange(YXmpDidChangeProc proc, void* clientData) override;
  void unregisterXmpDidChange(YXmpDidChangeProc proc, void* clientData) override;
  bool viewerDocument(DDDoc doc, QString* filePath, bool* readOnly) override;

  static YEngineDocAccess& instance();
  // Hands an engine XMP change to the registered procedures; the change
  // signal calls it.
  static void xmpDidChange(DDDoc doc, DUText packet);

private:
  std::vector<std::pair<YXmpDidChangeProc, void*>> xmpObservers_;
};
