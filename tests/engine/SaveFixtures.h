// Files for the save tests: what another program may do to a document's
// file while it is open here, and a document whose page tree loops.
#pragma once

#include "Fixtures.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

namespace tessarin::test {

// DDDocSave with flags to path (empty: the document's own file).
inline void saveDoc(DDDoc doc, uint16_t flags, const std::string& path = "")
{
  DUPathName p = path.empty() ? nullptr : DUPathFromPlatformPath(path.c_str());
  struct Release {
    DUPathName p;
    ~Release() { DUFileSysReleasePath(nullptr, p); }
  } release{p};
  DDDocSave(doc, flags, p, nullptr, nullptr, nullptr);
}

// Names of the save temporary files in folder.
inline std::vector<std::string> tempFilesIn(const std::string& folder)
{
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().rfind(".tessarin-save-", 0) == 0)
      names.push_back(entry.path().filename().string());
  return names;
}

// "n g R" of the reference after key in qpdf's display of an object.
inline std::string qpdfReference(const std::string& file, const std::string& object,
                                 const std::string& key)
{
  const std::string shown = programOutput({"qpdf", "--show-object=" + object, file});
  std::smatch m;
  if (!std::regex_search(shown, m, std::regex(key + R"(\s*\[?\s*(\d+ \d+ R))")))
    return "none in: " + shown.substr(0, 200);
  return m[1];
}

// qpdf's reference of page n (from 1).
inline std::string qpdfPage(const std::string& file, int n)
{
  const std::string shown = programOutput({"qpdf", "--show-pages", file});
  std::smatch m;
  if (!std::regex_search(shown, m, std::regex("page " + std::to_string(n) + R"(: (\d+ \d+ R))")))
    return "no page";
  return m[1];
}

enum class OtherWrite { Rewrite, Truncate, ReplaceByRename, Append };

inline const char* otherWriteName(OtherWrite how)
{
  switch (how) {
  case OtherWrite::Rewrite:
    return "rewritten in place";
  case OtherWrite::Truncate:
    return "truncated";
  case OtherWrite::ReplaceByRename:
    return "replaced by rename";
  case OtherWrite::Append:
    return "appended to";
  }
  return "";
}

// Changes the file at path as that program would; answers the bytes the
// file holds afterwards.
inline std::string writeBehind(const std::string& path, OtherWrite how)
{
  const std::string side = path + ".other";
  switch (how) {
  case OtherWrite::Rewrite:
    writeFileBytes(path, readFileBytes(makePdf(side, 5)));
    std::remove(side.c_str());
    break;
  case OtherWrite::Truncate:
    if (::truncate(path.c_str(), static_cast<off_t>(readFileBytes(path).size() / 2)) != 0)
      return {};
    break;
  case OtherWrite::ReplaceByRename:
    makePdf(side, 4);
    std::rename(side.c_str(), path.c_str());
    break;
  case OtherWrite::Append:
    writeFileBytes(path, readFileBytes(path) + "% a note another program added\n");
    break;
  }
  return readFileBytes(path);
}

// A two-page document whose second kid of the root is a node that has the
// root as its kid; the title is shown on the first page.
inline std::string makeLoopedTreePdf(const std::string& path)
{
  PdfWriter w;
  const int catalog = w.reserve();
  const int root = w.reserve();
  const int page = w.reserve();
  const int node = w.reserve();
  const int content = w.addStream("", "BT /F1 24 Tf 72 700 Td (Looped) Tj ET");
  w.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(root) + " 0 R >>");
  w.set(root, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R " + std::to_string(node) +
                  " 0 R] /Count 2 >>");
  w.set(page, "<< /Type /Page /Parent " + std::to_string(root) +
                  " 0 R /MediaBox [0 0 612 792] /Contents " + std::to_string(content) + " 0 R >>");
  w.set(node, "<< /Type /Pages /Parent " + std::to_string(root) + " 0 R /Kids [" +
                  std::to_string(root) + " 0 R] /Count 1 >>");
  writeFileBytes(path, w.finish(catalog));
  return path;
}

// A document of `pages` pages packed as producers pack them: its objects in
// object streams (written by qpdf); empty when qpdf failed.
inline std::string makePackedPdf(const std::string& path, int pages)
{
  const std::string plain = makePdf(path + ".plain", pages);
  const int status = runProgram({"qpdf", "--object-streams=generate", plain, path});
  std::remove(plain.c_str());
  return status == 0 ? path : std::string();
}

// A document of `pages` pages whose text does not compress: any save of it
// writes about as many bytes as it holds (for file-size limits).
inline std::string makeIncompressiblePdf(const std::string& path, int pages)
{
  std::vector<PageSpec> specs(static_cast<size_t>(pages));
  uint32_t seed = 12345;
  for (PageSpec& spec : specs) {
    std::string letters;
    for (int i = 0; i < 2000; ++i) {
      seed = seed * 1103515245u + 12345u;
      letters += static_cast<char>('a' + (seed >> 16) % 26);
    }
    spec.content = "BT /F1 6 Tf 10 700 Td (" + letters + ") Tj ET";
  }
  return makePdf(path, specs);
}

} // namespace tessarin::test
