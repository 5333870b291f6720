// What the document-information and metadata code needs from an engine
// document and from the viewer document showing it. The engine-backed
// access serves the product; tests install their own.
#pragma once

#include <folvane/types.h>

#include <QString>

#include <string>

using YXmpDidChangeProc = void (*)(DDDoc doc, DUText packet, void* clientData);

class YDocAccess {
public:
  virtual ~YDocAccess() = default;

  // The Info string's PDF text bytes as stored; empty when absent. Engine
  // errors propagate.
  virtual std::string infoBytes(DDDoc doc, const char* key) = 0;
  virtual void setInfoBytes(DDDoc doc, const char* key, const std::string& bytes) = 0;
  virtual void removeInfo(DDDoc doc, const char* key) = 0;

  // The document's XMP packet; empty when it has none. Engine errors
  // propagate.
  virtual QString xmpPacket(DDDoc doc) = 0;
  virtual void setXmpPacket(DDDoc doc, const QString& packet) = 0;
  // Notification 126 (XMP metadata did change).
  virtual void registerXmpDidChange(YXmpDidChangeProc proc, void* clientData) = 0;
  virtual void unregisterXmpDidChange(YXmpDidChangeProc proc, void* clientData) = 0;

  // Whether an open viewer document shows doc; when it does, its file path
  // and whether it is read-only.
  virtual bool viewerDocument(DDDoc doc, QString* filePath, bool* readOnly) = 0;

  // The access in use; the engine-backed one unless another was installed.
  static YDocAccess& shared();
  // Installs an access (not owned); null restores the engine-backed one.
  // Answers the previous one.
  static YDocAccess* setShared(YDocAccess* access);
};
