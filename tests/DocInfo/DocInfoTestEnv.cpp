/*
 * Gives the document-information tests their in-memory XMP store, scoped guards, generated PDF
 * files and a running engine. The PDF writers collect object bodies in a list whose order fixes
 * the object numbers, then write them with a computed cross-reference table. FakeDocAccess keeps
 * packets per document and calls its single registered procedure from inside the write that
 * changed one. The guards change process-wide state in their constructors and put it back in their
 * destructors, so nested guards must end in reverse order. The engine environment registers itself
 * during static initialisation.
 */
#include "DocInfoTestEnv.h"

#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "common/TestEnv.h"
#include "xmp/YAdditionalDataMgr.h"

#include <QByteArray>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <vector>

namespace tessarin::test {

QString FakeDocAccess::xmpPacket(DDDoc doc)
{
  // Counted before the raise, so a failing read counts too.
  ++reads;
  if (getRaises)
    DURaise(DU_ERR_NOT_IMPLEMENTED);
  return packets[doc];
}

void FakeDocAccess::setXmpPacket(DDDoc doc, const QString& packet)
{
  ++writes;
  // A document without an entry reads as an empty string, so writing an empty packet to it raises
  // the write count but posts nothing.
  if (packets[doc] == packet)
    return;
  packets[doc] = packet;
  post(doc, packet);
}

void FakeDocAccess::registerXmpDidChange(YXmpDidChangeProc p, void* client)
{
  proc = p;
  clientData = client;
}

void FakeDocAccess::unregisterXmpDidChange(YXmpDidChangeProc p, void* client)
{
  // Both parts must match the registration. Clearing proc alone is enough, because post() tests
  // nothing else.
  if (proc == p && clientData == client)
    proc = nullptr;
}

bool FakeDocAccess::viewerDocument(DDDoc doc, QString* filePath, bool* readOnly)
{
  if (!shown.count(doc))
    return false;
  if (filePath)
    *filePath = QStringLiteral("/shown/file.pdf");
  if (readOnly)
    *readOnly = false;
  return true;
}

void FakeDocAccess::post(DDDoc doc, const QString& packet)
{
  if (!proc)
    return;
  // The text lives only for the duration of the call; a procedure that needs it later must copy
  // it.
  DUText text = ASTextFromString(packet);
  proc(doc, text, clientData);
  DUTextDestroy(text);
}

ScopedDocAccess::ScopedDocAccess(YDocAccess* access) : previous_(YDocAccess::setShared(access))
{
  // Must follow the swap, so that the manager registers with the access just installed.
  YAdditionalDataMgr::sharedInstance().reattachNotification();
}

ScopedDocAccess::~ScopedDocAccess()
{
  YDocAccess::setShared(previous_);
  YAdditionalDataMgr::sharedInstance().reattachNotification();
}

ScopedTimeZone::ScopedTimeZone(const char* tz)
{
  const char* old = std::getenv("TZ");
  had_ = old != nullptr;
  // Copied because setenv() below may invalidate the pointer from getenv().
  if (old)
    old_ = old;
  setenv("TZ", tz, 1);
  tzset();
}

ScopedTimeZone::~ScopedTimeZone()
{
  // An unset TZ differs from an empty one, hence the separate flag.
  if (had_)
    setenv("TZ", old_.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

std::string writePdf(const std::string& path, const std::string& infoEntries,
                     const std::string& packet)
{
  PdfParts parts;
  parts.info = infoEntries;
  parts.packet = packet;
  parts.pages = 1;
  parts.mediaBox = "0 0 200 200";
  return writePdf(path, parts);
}

std::string writePdf(const std::string& path, const PdfParts& parts)
{
  // 1 catalog, 2 pages, 3 metadata, 4 info, then the pages.
  const int firstPage = 5;
  std::string kids;
  for (int i = 0; i < parts.pages; ++i)
    kids += std::to_string(firstPage + i) + " 0 R ";
  std::vector<std::string> objects;
  // Object n is element n - 1 of this list, so the order of these pushes must match the numbers
  // used in the references.
  objects.push_back("<< /Type /Catalog /Pages 2 0 R" +
                    std::string(parts.packet.empty() ? "" : " /Metadata 3 0 R") + " " +
                    parts.catalog + " >>");
  objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(parts.pages) +
                    " >>");
  // Written even for an empty packet, so that Info stays object 4; only the catalog's reference is
  // left out.
  objects.push_back("<< /Type /Metadata /Subtype /XML /Length " +
                    std::to_string(parts.packet.size()) + " >>\nstream\n" + parts.packet +
                    "\nendstream");
  objects.push_back("<< " + parts.info + " >>");
  for (int i = 0; i < parts.pages; ++i)
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [" + parts.mediaBox + "] " +
                      parts.page + " >>");
  objects.insert(objects.end(), parts.objects.begin(), parts.objects.end());
  std::ostringstream out;
  out << "%PDF-1.7\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(static_cast<size_t>(out.tellp()));
    out << (i + 1) << " 0 obj\n" << objects[i] << "\nendobj\n";
  }
  const size_t xref = static_cast<size_t>(out.tellp());
  out << "xref\n0 " << objects.size() + 1 << "\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    char line[24];
    // Each entry must take exactly 20 bytes: ten digits, a space, five digits, a space, the
    // letter, a space and the line feed.
    std::snprintf(line, sizeof(line), "%010zu 00000 n \n", offset);
    out << line;
  }
  out << "trailer\n<< /Size " << objects.size() + 1 << " /Root 1 0 R /Info 4 0 R >>\nstartxref\n"
      << xref << "\n%%EOF\n";
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // path is returned.
  std::ofstream(path, std::ios::binary) << out.str();
  return path;
}

PdfParts fontParts(int count)
{
  PdfParts parts;
  parts.pages = 1;
  parts.catalog = "/AcroForm << /DR << /Font << /FF 11 0 R >> >> >>";
  // With one page as object 5, these are 6 (font file), 7 (descriptor) and 8 to 11 (the four
  // fonts).
  parts.objects = {
      "<< /Length 4 >>\nstream\nabcd\nendstream",
      "<< /Type /FontDescriptor /FontName /X /Flags 32 /FontFile2 6 0 R >>",
      "<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+Subset "
      "/FontDescriptor 7 0 R /Encoding /WinAnsiEncoding >>",
      "<< /Type /Font /Subtype /TrueType /BaseFont /EmbFull /FontDescriptor 7 0 R >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
      "<< /Type /Font /Subtype /TrueType /BaseFont /GHIJKL+FormFont "
      "/FontDescriptor 7 0 R >>"};
  std::string fonts;
  // Font i is object 8 + i, so count must not exceed 4.
  for (int i = 0; i < count; ++i)
    fonts += "/F" + std::to_string(i) + " " + std::to_string(8 + i) + " 0 R ";
  parts.page = "/Resources << /Font << " + fonts + ">> >>";
  return parts;
}

std::string scratchFile(const char* name)
{
  // Gives each call its own folder, so tests can reuse a file name.
  static std::atomic<int> counter{0};
  const std::string folder = processTempRoot() + "/docinfo-" + std::to_string(counter++);
  std::filesystem::create_directories(folder);
  return folder + "/" + name;
}

DDDoc openPdf(const std::string& path)
{
  DUPathName pathName = DUPathFromPlatformPath(path.c_str());
  DDDoc doc = DDDocOpenEx(pathName, nullptr, nullptr, nullptr, 1);
  DUFileSysReleasePath(nullptr, pathName);
  return doc;
}

QString packetWith(const QString& declarations, const QString& body)
{
  // The two-argument arg() replaces both markers in one pass, so a "%1" inside declarations stays
  // as it is.
  return QStringLiteral("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">"
                        "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                        "<rdf:Description rdf:about=\"\" %1>%2</rdf:Description>"
                        "</rdf:RDF></x:xmpmeta>")
      .arg(declarations, body);
}

namespace {
class EngineEnvironment : public testing::Environment {
public:
  void SetUp() override
  {
    const std::string temp = processTempRoot() + "/engine-tmp";
    const int32_t rc = CoreLibInitMac("/nonexistent/resources/", nullptr, temp.c_str());
    ASSERT_TRUE(rc == 0 || rc == -1) << "CoreLibInitMac answered " << rc;
    LocalizedString::SetResourceFolder(QStringLiteral(DOCINFO_TEST_RESOURCES));
  }
  void TearDown() override { CoreLibFin(); }
};

// GoogleTest takes ownership of the environment, so nothing here deletes it.
const auto* const gEngineEnv = testing::AddGlobalTestEnvironment(new EngineEnvironment);
} // namespace

} // namespace tessarin::test
