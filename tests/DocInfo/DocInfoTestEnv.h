// Shared pieces of the document-information tests: the engine started once
// per process, a document access with an in-memory XMP store, small PDF
// files written by the tests, and a time-zone guard.
#pragma once

#include "DocInfo/YEngineDocAccess.h"

#include <folvane/folvane.h>

#include <QString>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace tessarin::test {

// Info and the object layer go to the engine; XMP packets live in memory
// and a set of documents counts as shown by viewer documents.
class FakeDocAccess : public YEngineDocAccess {
public:
  QString xmpPacket(DDDoc doc) override;
  // Stores the packet and, like the engine, posts 126 unless unchanged.
  void setXmpPacket(DDDoc doc, const QString& packet) override;
  void registerXmpDidChange(YXmpDidChangeProc proc, void* clientData) override;
  void unregisterXmpDidChange(YXmpDidChangeProc proc, void* clientData) override;
  bool viewerDocument(DDDoc doc, QString* filePath, bool* readOnly) override;
  // Posts 126 to the registered procedure.
  void post(DDDoc doc, const QString& packet);

  std::map<DDDoc, QString> packets;
  std::set<DDDoc> shown;
  int reads = 0;
  int writes = 0;
  bool getRaises = false;
  YXmpDidChangeProc proc = nullptr;
  void* clientData = nullptr;
};

// Installs an access (null: the engine-backed one) and moves the manager's
// registration to it; restores both on destruction.
class ScopedDocAccess {
public:
  explicit ScopedDocAccess(YDocAccess* access);
  ~ScopedDocAccess();

private:
  YDocAccess* previous_;
};

// Sets TZ (POSIX form, e.g. "IST-5:30" for UTC+05:30) for the scope.
class ScopedTimeZone {
public:
  explicit ScopedTimeZone(const char* tz);
  ~ScopedTimeZone();

private:
  std::string old_;
  bool had_;
};

// A one-page PDF; infoEntries go into the Info dictionary ("/Title (A)"),
// a non-empty packet becomes the catalog's Metadata stream.
std::string writePdf(const std::string& path, const std::string& infoEntries,
                     const std::string& packet = std::string());
// A PDF of several pages; the page objects are 5 0 R onwards, and the
// catalog and each page take extra entries. Further objects follow the
// pages (the first is 5 + pages 0 R).
struct PdfParts {
  std::string catalog;
  std::string info;
  std::string packet;
  int pages = 3;
  std::string mediaBox = "0 0 612 792";
  std::string page;
  std::vector<std::string> objects;
};
std::string writePdf(const std::string& path, const PdfParts& parts);
// One page using the first count of four fonts: "ABCDEF+Subset" (an
// embedded subset), "EmbFull" (fully embedded), "Helvetica" (not
// embedded) and "GHIJKL+FormFont" (an embedded subset that is also a form
// default-resource font).
PdfParts fontParts(int count);
std::string scratchFile(const char* name);
// Opens through the engine (the caller closes it).
DDDoc openPdf(const std::string& path);
// A packet wrapping the given rdf:Description contents and namespace
// declarations.
QString packetWith(const QString& declarations, const QString& body);

} // namespace tessarin::test
