// One-page documents for the script suites, written with the shared fixture
// writer: the caller adds objects and names the catalog's further entries.
#pragma once

#include "Fixtures.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <functional>
#include <string>

namespace script_test {

inline std::string ref(int n)
{
  return std::to_string(n) + " 0 R";
}

// catalogExtra may add objects to the writer and to the trailer's entries
// (empty at first), and answers the catalog's further entries.
inline std::string onePagePdf(const std::function<std::string(tessarin::test::PdfWriter&,
                                                              std::string& trailer)>& catalogExtra)
{
  std::string trailer;
  tessarin::test::PdfWriter w;
  const int catalog = w.reserve();
  const int pages = w.reserve();
  const int page = w.add("<< /Type /Page /Parent " + ref(pages) + " /MediaBox [0 0 200 200] >>");
  w.set(pages, "<< /Type /Pages /Kids [" + ref(page) + "] /Count 1 >>");
  const std::string extra = catalogExtra ? catalogExtra(w, trailer) : std::string();
  w.set(catalog, "<< /Type /Catalog /Pages " + ref(pages) + " " + extra + " >>");
  return w.finish(catalog, trailer);
}

// Owned: close with DDDocClose.
inline DDDoc openEngineDoc(const std::string& path)
{
  DUPathName p = DUPathFromPlatformPath(path.c_str());
  DDDoc doc = DDDocOpen(p, nullptr, nullptr, 0);
  DUFileSysReleasePath(nullptr, p);
  return doc;
}

} // namespace script_test
