#include "HostileFixtures.h"

#include "Fixtures.h"

namespace tessarin::test {
namespace {

constexpr int kDeep = 100000;

std::string deepArray()
{
  return std::string(kDeep, '[') + std::string(kDeep, ']');
}

// A catalog, a root claiming `count` pages, and one page.
std::string onePage(const std::string& count, const std::string& pageExtra,
                    const std::string& resources)
{
  PdfWriter w;
  const int catalog = w.reserve();
  const int pages = w.reserve();
  const int res = w.add(resources);
  const int page = w.add("<< /Type /Page /Parent " + std::to_string(pages) +
                         " 0 R /MediaBox [0 0 200 300] /Resources " + std::to_string(res) +
                         " 0 R " + pageExtra + " >>");
  w.set(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count " + count + " >>");
  w.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
  return w.finish(catalog);
}

std::string ref(int num)
{
  return std::to_string(num) + " 0 R";
}

// Two pages showing "Hello"; catalogExtra(writer, firstPage) adds to the
// catalog, pageExtra to each page.
template <class Catalog>
std::string helloPages(Catalog catalogExtra, const std::string& pageExtra = "")
{
  PdfWriter w;
  const int catalog = w.reserve();
  const int pages = w.reserve();
  const int font = w.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  const int content = w.addStream("", "BT /F1 12 Tf 20 40 Td (Hello) Tj ET");
  const int first = w.reserve();
  const int second = w.reserve();
  for (const int page : {first, second})
    w.set(page, "<< /Type /Page /Parent " + ref(pages) + " /MediaBox [0 0 200 100] /Contents " +
                    ref(content) + " /Resources << /Font << /F1 " + ref(font) + " >> >> " +
                    pageExtra + " >>");
  w.set(pages, "<< /Type /Pages /Kids [" + ref(first) + " " + ref(second) + "] /Count 2 >>");
  const std::string extra = catalogExtra(w, first);
  w.set(catalog, "<< /Type /Catalog /Pages " + ref(pages) + " " + extra + " >>");
  return w.finish(catalog);
}

// Outline items, each the only child of the one before and open; the last
// leads back to the first when loop is set.
std::string outline(PdfWriter& w, int firstPage, int count, bool loop)
{
  const int outlines = w.reserve();
  std::vector<int> items;
  for (int i = 0; i < count; ++i)
    items.push_back(w.reserve());
  for (int i = 0; i < count; ++i) {
    const int parent = i == 0 ? outlines : items[size_t(i) - 1];
    const int child = i + 1 < count ? items[size_t(i) + 1] : loop ? items[0] : 0;
    std::string body = "<< /Title (Item " + std::to_string(i) + ") /Parent " + ref(parent) +
                       " /Dest [" + ref(firstPage) + " /Fit]";
    if (child)
      body += " /First " + ref(child) + " /Last " + ref(child) + " /Count 1";
    w.set(items[size_t(i)], body + " >>");
  }
  w.set(outlines, "<< /Type /Outlines /First " + ref(items[0]) + " /Last " + ref(items[0]) +
                      " /Count " + std::to_string(count) + " >>");
  return "/Outlines " + ref(outlines) + " /PageMode /UseOutlines";
}

std::string metadata(PdfWriter& w, const std::string& body)
{
  const std::string packet = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                             "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                             "<rdf:Description rdf:about=\"\">" +
                             body + "</rdf:Description></rdf:RDF></x:xmpmeta>";
  return "/Metadata " + ref(w.addStream("/Type /Metadata /Subtype /XML", packet));
}

std::string repeated(const std::string& part, int times)
{
  std::string out;
  out.reserve(part.size() * size_t(times));
  for (int i = 0; i < times; ++i)
    out += part;
  return out;
}

// A text field and its widget on the first page, each the other's /Parent
// and kid.
std::string fieldParentLoop()
{
  PdfWriter w;
  const int catalog = w.reserve();
  const int pages = w.reserve();
  const int field = w.reserve();
  const int widget = w.reserve();
  const int font = w.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  const int content = w.addStream("", "BT /F1 12 Tf 20 40 Td (Hello) Tj ET");
  const std::string page = " /MediaBox [0 0 200 100] /Contents " + ref(content) +
                           " /Resources << /Font << /F1 " + ref(font) + " >> >>";
  const int first =
      w.add("<< /Type /Page /Parent " + ref(pages) + page + " /Annots [" + ref(widget) + "] >>");
  const int second = w.add("<< /Type /Page /Parent " + ref(pages) + page + " >>");
  w.set(field, "<< /T (f) /FT /Tx /Kids [" + ref(widget) + "] /Parent " + ref(widget) + " >>");
  w.set(widget, "<< /Type /Annot /Subtype /Widget /Rect [100 10 180 30] /P " + ref(first) +
                    " /Parent " + ref(field) + " /Kids [" + ref(field) + "] >>");
  w.set(pages, "<< /Type /Pages /Kids [" + ref(first) + " " + ref(second) + "] /Count 2 >>");
  w.set(catalog, "<< /Type /Catalog /Pages " + ref(pages) + " /AcroForm << /Fields [" + ref(field) +
                     "] >> >>");
  return w.finish(catalog);
}

} // namespace

std::vector<HostileFixture> structureFixtures()
{
  const auto none = [](PdfWriter&, int) { return std::string(); };
  const std::string huge = "2000000000";
  std::string attributes;
  for (int i = 0; i < 100000; ++i)
    attributes += " a" + std::to_string(i) + "=\"v\"";
  std::string labels;
  for (int i = 0; i < 1000; ++i)
    labels += "1 << /S /A >> 0 << /S /D /St 2147483647 >> ";
  return {
      {"outline-loop", helloPages([](PdfWriter& w, int p) { return outline(w, p, 2, true); }), 2},
      {"outline-deep", helloPages([](PdfWriter& w, int p) { return outline(w, p, 20000, false); }),
       2},
      {"xmp-deep", helloPages([](PdfWriter& w, int) {
         return metadata(w, repeated("<a>", 200000) + repeated("</a>", 200000));
       }),
       2},
      {"xmp-attributes",
       helloPages([&](PdfWriter& w, int) { return metadata(w, "<e" + attributes + "/>"); }), 2},
      {"user-unit-huge", helloPages(none, "/UserUnit " + huge), 2},
      {"media-box-huge", helloPages(none, "/MediaBox [0 0 " + huge + " " + huge + "]"), 2},
      {"media-box-zero", helloPages(none, "/MediaBox [0 0 0 0]"), 2},
      {"page-labels-unsorted",
       helloPages([&](PdfWriter&, int) { return "/PageLabels << /Nums [" + labels + "] >>"; }), 2},
      {"field-parent-loop", fieldParentLoop(), 2},
  };
}

std::vector<HostileFixture> hostileFixtures()
{
  const std::string plain = "<< /ProcSet [/PDF] >>";
  return {
      {"count-2147483647", onePage("2147483647", "", plain), 1},
      {"count-10000000", onePage("10000000", "", plain), 1},
      {"count-1000000", onePage("1000000", "", plain), 1},
      {"deep-array-in-page", onePage("1", "/Deep " + deepArray(), plain), 1},
      {"deep-array-in-resource", onePage("1", "", "<< /Deep " + deepArray() + " >>"), 1},
  };
}

std::string damagedPagesPdf()
{
  PdfWriter w;
  const int catalog = w.reserve();
  const int pages = w.reserve();
  const std::string parent = " /Parent " + std::to_string(pages) + " 0 R";
  const int first = w.add("<< /Type /Page" + parent + " /MediaBox [0 0 300 400] >>");
  const int unreadable = w.add("\x01\x02 junk junk");
  const int letter = w.add("<< /Type /Page" + parent + " /MediaBox [0 0 612 792] >>");
  const int missing = letter + 40;
  w.set(pages, "<< /Type /Pages /Kids [" + std::to_string(first) + " 0 R " +
                   std::to_string(unreadable) + " 0 R " + std::to_string(letter) + " 0 R " +
                   std::to_string(missing) + " 0 R] /Count 4 >>");
  w.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
  return w.finish(catalog);
}

} // namespace tessarin::test
