// Small documents with annotations for the annotation suites: each page
// lists annotation dictionaries, which name each other as {k} (the k-th
// annotation of the document, counted from 0 across pages).
#pragma once

#include "Fixtures.h"

#include <folvane/folvane.h>

#include <string>
#include <utility>
#include <vector>

namespace viewer_test {

struct AnnotPage {
  AnnotPage(std::vector<std::string> list = {}, std::string more = {})
      : annots(std::move(list)), extra(std::move(more))
  {}
  std::vector<std::string> annots;
  std::string extra; // more page entries, e.g. "/Tabs /R"
};

// Pages of 612 x 792 points. {P} in an annotation stands for its page,
// {Xk} for the k-th of the other objects (such as form fields).
inline DDDoc openAnnotDoc(const std::string& path, const std::vector<AnnotPage>& pages,
                          const std::string& catalogExtra = "",
                          const std::vector<std::string>& others = {})
{
  tessarin::test::PdfWriter w;
  const int catalog = w.reserve();
  const int pagesObj = w.reserve();
  std::vector<int> pageNums;
  for (size_t i = 0; i < pages.size(); ++i)
    pageNums.push_back(w.reserve());
  std::vector<int> annotNums;
  std::vector<int> annotPage;
  for (size_t p = 0; p < pages.size(); ++p)
    for (size_t a = 0; a < pages[p].annots.size(); ++a) {
      annotNums.push_back(w.reserve());
      annotPage.push_back(int(p));
    }
  std::vector<int> otherNums;
  for (size_t i = 0; i < others.size(); ++i)
    otherNums.push_back(w.reserve());
  auto resolve = [&](std::string body, int page) {
    for (size_t k = otherNums.size(); k-- > 0;) {
      const std::string key = "{X" + std::to_string(k) + "}";
      const std::string ref = std::to_string(otherNums[k]) + " 0 R";
      for (size_t at; (at = body.find(key)) != std::string::npos;)
        body.replace(at, key.size(), ref);
    }
    for (size_t k = annotNums.size(); k-- > 0;) {
      const std::string key = "{" + std::to_string(k) + "}";
      const std::string ref = std::to_string(annotNums[k]) + " 0 R";
      for (size_t at; (at = body.find(key)) != std::string::npos;)
        body.replace(at, key.size(), ref);
    }
    for (size_t at; (at = body.find("{P}")) != std::string::npos;)
      body.replace(at, 3, std::to_string(pageNums[size_t(page)]) + " 0 R");
    return body;
  };
  for (size_t i = 0; i < others.size(); ++i)
    w.set(otherNums[i], resolve(others[i], 0));
  size_t k = 0;
  std::string kids;
  for (size_t p = 0; p < pages.size(); ++p) {
    std::string refs;
    for (size_t a = 0; a < pages[p].annots.size(); ++a, ++k) {
      w.set(annotNums[k], resolve(pages[p].annots[a], int(p)));
      refs += std::to_string(annotNums[k]) + " 0 R ";
    }
    w.set(pageNums[p], "<< /Type /Page /Parent " + std::to_string(pagesObj) +
                           " 0 R /MediaBox [0 0 612 792] /Annots [" + refs + "] " + pages[p].extra +
                           " >>");
    kids += std::to_string(pageNums[p]) + " 0 R ";
  }
  w.set(pagesObj,
        "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
  w.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(pagesObj) + " 0 R " +
                     resolve(catalogExtra, 0) + " >>");
  tessarin::test::writeFileBytes(path, w.finish(catalog));
  return tessarin::test::openDoc(path);
}

// The index-th annotation of the page.
inline DDAnnot annotAt(DDDoc doc, int32_t page, int32_t index)
{
  DDPage p = DDDocAcquirePage(doc, page);
  const DDAnnot annot = DDPageGetAnnot(p, index);
  DDPageRelease(p);
  return annot;
}

// An annotation at a device rectangle of a 612 x 792 page at zoom 1
// (y downwards).
inline std::string deviceAnnot(const char* subtype, int left, int top, int width, int height,
                               const std::string& extra = "")
{
  return "<< /Type /Annot /Subtype /" + std::string(subtype) + " /Rect [" + std::to_string(left) +
         " " + std::to_string(792 - top - height) + " " + std::to_string(left + width) + " " +
         std::to_string(792 - top) + "] " + extra + " >>";
}

inline std::string rectAnnot(const char* subtype, int l, int b, int r, int t,
                             const std::string& extra = "")
{
  return "<< /Type /Annot /Subtype /" + std::string(subtype) + " /Rect [" + std::to_string(l) +
         " " + std::to_string(b) + " " + std::to_string(r) + " " + std::to_string(t) + "] " +
         extra + " >>";
}

} // namespace viewer_test
