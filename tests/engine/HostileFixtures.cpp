/*
 * Builds PDF files in memory whose structure claims too much, nests too deeply, loops or
 * multiplies work, to try the engine's limits. The page builders (onePage, helloPages, helloAfter)
 * supply a small valid frame and take the odd part as text or as a callback that may add objects
 * to the same PdfWriter. The callbacks run before the dictionary that uses their answer is
 * written, and some rely on running in a fixed order. The public functions return lists of named
 * files, or a single file's bytes; none of them touches the disk.
 */
#include "HostileFixtures.h"

#include "Fixtures.h"

#include <cstdint>
#include <functional>

namespace tessarin::test {
namespace {

constexpr int kDeep = 100000;

std::string deepArray()
{
  // Written as plain brackets inside one object, 200000 bytes in all, so a parser meets the full
  // depth while reading that single object.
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
  // The count is pasted in as text and /Kids always names one page, so the two can disagree as far
  // as a fixture wants.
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
  // Both pages share one content stream and one font, so the file stays small and a difference
  // between the pages can come only from what refers to them.
  for (const int page : {first, second})
    w.set(page, "<< /Type /Page /Parent " + ref(pages) + " /MediaBox [0 0 200 100] /Contents " +
                    ref(content) + " /Resources << /Font << /F1 " + ref(font) + " >> >> " +
                    pageExtra + " >>");
  w.set(pages, "<< /Type /Pages /Kids [" + ref(first) + " " + ref(second) + "] /Count 2 >>");
  // Called once the page numbers are known, so the callback can aim destinations at the first
  // page, and before the catalog is set, so it can add the objects that it names.
  const std::string extra = catalogExtra(w, first);
  w.set(catalog, "<< /Type /Catalog /Pages " + ref(pages) + " " + extra + " >>");
  return w.finish(catalog);
}

// Outline items, each the only child of the one before and open; the last
// leads back to the first when loop is set.
std::string outline(PdfWriter& w, int firstPage, int count, bool loop)
{
  // Numbers for the whole chain are reserved first because each item names its parent and its
  // child. At least one item is needed, as the root names items[0].
  const int outlines = w.reserve();
  std::vector<int> items;
  for (int i = 0; i < count; ++i)
    items.push_back(w.reserve());
  for (int i = 0; i < count; ++i) {
    const int parent = i == 0 ? outlines : items[size_t(i) - 1];
    // Zero means no child, which is free for that use because object numbers start at 1. With two
    // items and loop set, item 0 leads to item 1 and item 1 back to item 0, so a walk down /First
    // never ends.
    const int child = i + 1 < count ? items[size_t(i) + 1] : loop ? items[0] : 0;
    std::string body = "<< /Title (Item " + std::to_string(i) + ") /Parent " + ref(parent) +
                       " /Dest [" + ref(firstPage) + " /Fit]";
    if (child)
      body += " /First " + ref(child) + " /Last " + ref(child) + " /Count 1";
    w.set(items[size_t(i)], body + " >>");
  }
  w.set(outlines, "<< /Type /Outlines /First " + ref(items[0]) + " /Last " + ref(items[0]) +
                      " /Count " + std::to_string(count) + " >>");
  // The page mode asks a viewer to show the outline on opening, so the items matter even if nobody
  // opens a panel.
  return "/Outlines " + ref(outlines) + " /PageMode /UseOutlines";
}

// Wraps body in the usual XMP envelope, so the odd part sits where properties are expected, and
// answers the catalog entry that names the stream.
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
  // Walking up by /Parent goes field, widget, field and so on, and walking down by /Kids does the
  // same, so neither direction has an end. The form enters the loop at the field and the first
  // page at the widget; the second page has no annotations and stays outside it.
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

std::string ocg(PdfWriter& w, int i)
{
  return ref(w.add("<< /Type /OCG /Name (Layer " + std::to_string(i) + ") >>"));
}

// One page showing "Hello" after `content`; resources(writer) adds to the
// page's resource dictionary, catalog(writer) to the catalog, in that order.
std::string helloAfter(const std::string& content,
                       const std::function<std::string(PdfWriter&)>& resources,
                       const std::function<std::string(PdfWriter&)>& catalog,
                       const std::string& info = "")
{
  PdfWriter w;
  const int root = w.reserve();
  const int pages = w.reserve();
  const int font = w.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  const int stream = w.addStream("", content + " BT /F1 12 Tf 20 40 Td (Hello) Tj ET");
  // Resources are made before the catalog part, and layered() depends on this order. Both run
  // before the page is written, because the page holds the answer of the first.
  const std::string res = resources(w);
  const std::string extra = catalog(w);
  const int page =
      w.add("<< /Type /Page /Parent " + ref(pages) + " /MediaBox [0 0 200 100] /Contents " +
            ref(stream) + " /Resources << /Font << /F1 " + ref(font) + " >> " + res + " >> >>");
  w.set(pages, "<< /Type /Pages /Kids [" + ref(page) + "] /Count 1 >>");
  w.set(root, "<< /Type /Catalog /Pages " + ref(pages) + " " + extra + " >>");
  // The argument is evaluated before finish() starts, so the information dictionary is among the
  // objects it writes. Unlike makePdf's entries, info must bring its own "<<" and ">>".
  return w.finish(root, info.empty() ? "" : "/Info " + ref(w.add(info)));
}

std::string nothing(PdfWriter&)
{
  return {};
}

// A square in the first group of the catalog's /OCProperties, which
// properties(writer, first group) writes.
std::string layered(const std::function<std::string(PdfWriter&, const std::string&)>& properties)
{
  // Set by the resources callback and read by the catalog callback, which helloAfter() calls
  // second. In the other order the group list would be written with an empty reference.
  std::string first;
  return helloAfter(
      "/OC /L0 BDC 0 0 10 10 re f EMC",
      [&](PdfWriter& w) {
        first = ocg(w, 0);
        return "/Properties << /L0 " + first + " >>";
      },
      [&](PdfWriter& w) { return "/OCProperties " + properties(w, first); });
}

// The square shaded through each function in turn (two inputs: a
// function-based shading, else an axial one).
std::string shaded(const std::vector<std::string>& functions)
{
  // Shading number i is drawn by its own q ... Q pair, so the clip set for one does not narrow the
  // next. The numbers must match the /Sh names written in the callback below.
  std::string content;
  for (size_t i = 0; i < functions.size(); ++i)
    content += "q 0 0 10 10 re W n /Sh" + std::to_string(i) + " sh Q ";
  return helloAfter(
      content,
      [&](PdfWriter& w) {
        std::string shadings = "/Shading <<";
        for (size_t i = 0; i < functions.size(); ++i) {
          // Every function gets the same 64 bytes of samples, however many its /Size claims.
          const int f = w.addStream(functions[i], std::string(64, '\x80'));
          // The closing bracket is left out of the search on purpose of matching longer domains
          // too: "[0 1 0 1]" and the eight-input one count as function-based, while "[0 1]" does
          // not match and becomes axial.
          const bool two = functions[i].find("/Domain [0 1 0 1") != std::string::npos;
          shadings += " /Sh" + std::to_string(i) + " << /ShadingType " + (two ? "1" : "2") +
                      " /ColorSpace /DeviceGray " +
                      (two ? "/Domain [0 1 0 1]" : "/Coords [0 0 10 0]") + " /Function " + ref(f) +
                      " >>";
        }
        return shadings + " >>";
      },
      nothing);
}

// JPEG 2000 stores its numbers with the high byte first: 65535 becomes 00 00 FF FF.
std::string be32(uint32_t v)
{
  return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// A one-component JPEG 2000 codestream whose SIZ claims side x side pixels
// in one tile, with one tile of noise.
std::string jpxCodestream(uint32_t side)
{
  // The explicit lengths here and below are needed because the literals contain zero bytes, at
  // which a plain C string would end. The segment length of 41 is made of 2 for itself, 2 for
  // Rsiz, 32 for the eight numbers, 2 for the component count and 3 for the component.
  std::string siz = std::string("\xFF\x51\x00\x29\x00\x00", 6); // Lsiz 41, Rsiz 0
  // Image size, image offset, tile size and tile offset, each as a pair. The tile is as large as
  // the image, which makes it a single tile at any side.
  siz += be32(side) + be32(side) + be32(0) + be32(0) + be32(side) + be32(side) + be32(0) + be32(0);
  siz += std::string("\x00\x01\x07\x01\x01", 5); // one 8-bit component
  const std::string cod("\xFF\x52\x00\x0C\x00\x00\x00\x01\x00\x05\x04\x04\x00\x00", 14);
  const std::string qcd("\xFF\x5C\x00\x04\x40\x48", 6);
  // A tile-part length of 0 means that the data runs up to the end marker, so the 64 bytes of
  // noise need no count here.
  const std::string sot =
      std::string("\xFF\x90\x00\x0A\x00\x00", 6) + be32(0) + std::string("\x00\x01", 2);
  return std::string("\xFF\x4F", 2) + siz + cod + qcd + sot + std::string("\xFF\x93", 2) +
         std::string(64, '\x80') + std::string("\xFF\xD9", 2);
}

// claimed goes into the codestream and side into the image dictionary, so the two can disagree:
// jpx-claims-more says 10 in the dictionary and 2147483647 in the data. The image is drawn 100 by
// 50 points in the upper left of the page, clear of the text.
std::string jpxPage(uint32_t claimed, int side)
{
  return helloAfter(
      "q 100 0 0 50 0 50 cm /Im0 Do Q",
      [&](PdfWriter& w) {
        const std::string n = std::to_string(side);
        return "/XObject << /Im0 " +
               ref(w.addStream("/Type /XObject /Subtype /Image /Width " + n + " /Height " + n +
                                   " /ColorSpace /DeviceGray /BitsPerComponent 8 "
                                   "/Filter /JPXDecode",
                               jpxCodestream(claimed))) +
               " >>";
      },
      nothing);
}

// Two pages showing "Hello" under a page tree that loops or shares: the
// root's /Kids also name the root, two nodes name each other, or the root
// names one node twice.
std::string loopingTree(const std::string& kind)
{
  PdfWriter w;
  const int catalog = w.reserve();
  const int root = w.reserve();
  const int node = w.reserve();
  const int font = w.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  const int content = w.addStream("", "BT /F1 12 Tf 20 40 Td (Hello) Tj ET");
  // The caller picks the parent, because the two pages hang from different nodes in each variant.
  const auto page = [&](int parent) {
    return w.add("<< /Type /Page /Parent " + ref(parent) + " /MediaBox [0 0 200 100] /Contents " +
                 ref(content) + " /Resources << /Font << /F1 " + ref(font) + " >> >> >>");
  };
  // Here the second node is not used; its number was already reserved, so it is filled with null.
  // A walk over the root's children meets both pages and then the root again.
  if (kind == "self") {
    const int first = page(root);
    const int second = page(root);
    w.set(root, "<< /Type /Pages /Kids [" + ref(first) + " " + ref(second) + " " + ref(root) +
                    "] /Count 2 >>");
    w.set(node, "null");
  } else if (kind == "each-other") {
    // The root lists the node and the node lists the root, so the loop has two steps and a check
    // that only compares a node with itself does not see it.
    const int first = page(root);
    const int second = page(node);
    w.set(root, "<< /Type /Pages /Kids [" + ref(first) + " " + ref(node) + "] /Count 2 >>");
    w.set(node, "<< /Type /Pages /Parent " + ref(root) + " /Kids [" + ref(second) + " " +
                    ref(root) + "] /Count 2 >>");
  } else {
    // Any other kind builds the shared tree. It has no loop, but the node is reached twice, so a
    // plain walk meets four pages where the root's /Count says two.
    const int first = page(node);
    const int second = page(node);
    w.set(root, "<< /Type /Pages /Kids [" + ref(node) + " " + ref(node) + "] /Count 2 >>");
    w.set(node, "<< /Type /Pages /Parent " + ref(root) + " /Kids [" + ref(first) + " " +
                    ref(second) + "] /Count 2 >>");
  }
  w.set(catalog, "<< /Type /Catalog /Pages " + ref(root) + " >>");
  return w.finish(catalog);
}

} // namespace

std::string manyAnnots(int count, bool fields)
{
  PdfWriter w;
  const int catalog = w.reserve();
  const int pages = w.reserve();
  // Reserved early because the widgets name their page through /P before the page is written.
  const int page = w.reserve();
  const int font = w.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  const int content = w.addStream("", "BT /F1 12 Tf 20 40 Td (Hello) Tj ET");
  std::string annots;
  // Enough for the longest inline square, which takes 43 bytes, so a million of them are appended
  // without the string being moved again and again.
  annots.reserve(size_t(count) * 48);
  for (int i = 0; i < count; ++i) {
    // The remainder keeps the annotations on a page 200 points wide: number 195 starts at 5, and
    // the last column runs from 189 to 197.
    const std::string x = std::to_string(i % 190);
    const std::string right = std::to_string(i % 190 + 8);
    // Fields are objects of their own, since both the page and the form name them. Squares are
    // written straight into the /Annots array, so a million of them add no objects to the
    // cross-reference table.
    if (fields)
      annots += ref(w.add("<< /FT /Tx /T (f" + std::to_string(i) + ") /V (v" + std::to_string(i) +
                          ") /Type /Annot /Subtype /Widget /Rect [" + x + " 60 " + right +
                          " 70] /P " + ref(page) + " >>")) +
                " ";
    else
      annots += "<< /Subtype /Square /Rect [" + x + " 5 " + right + " 9] >> ";
  }
  w.set(page, "<< /Type /Page /Parent " + ref(pages) + " /MediaBox [0 0 200 100] /Contents " +
                  ref(content) + " /Resources << /Font << /F1 " + ref(font) + " >> >> /Annots [" +
                  annots + "] >>");
  w.set(pages, "<< /Type /Pages /Kids [" + ref(page) + "] /Count 1 >>");
  // The same references serve as /Annots and as /Fields, because each object is a field and its
  // widget in one.
  const std::string form =
      fields ? "/AcroForm << /Fields [" + annots + "] /DA (/Helv 0 Tf 0 g) >>" : "";
  w.set(catalog, "<< /Type /Catalog /Pages " + ref(pages) + " " + form + " >>");
  return w.finish(catalog);
}

std::string pageOfAnnots(int count, const std::function<std::string(PdfWriter&, int)>& entry,
                         bool indirectArray, const std::string& catalogExtra)
{
  PdfWriter w;
  const int catalog = w.reserve();
  const int pages = w.reserve();
  const int page = w.reserve();
  const int font = w.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  const int content = w.addStream("", "BT /F1 12 Tf 20 40 Td (Hello) Tj ET");
  // entry is called with 0 to count - 1 in order. It may add objects to the writer, and must
  // answer what belongs in the array: a reference or an inline dictionary.
  std::string annots = "[";
  for (int i = 0; i < count; ++i)
    annots += entry(w, i) + "\n";
  annots += "]";
  // When indirect, the array becomes an object of its own and the page keeps just a reference. It
  // is added after the entries, so their object numbers are the same either way.
  if (indirectArray)
    annots = ref(w.add(annots));
  w.set(page, "<< /Type /Page /Parent " + ref(pages) + " /Annots " + annots +
                  " /MediaBox [0 0 200 100] /Contents " + ref(content) +
                  " /Resources << /Font << /F1 " + ref(font) + " >> >> >>");
  w.set(pages, "<< /Type /Pages /Kids [" + ref(page) + "] /Count 1 >>");
  w.set(catalog, "<< /Type /Catalog /Pages " + ref(pages) + " " + catalogExtra + " >>");
  return w.finish(catalog);
}

std::vector<HostileFixture> exhaustingFixtures()
{
  constexpr int kWide = 100000;
  // Each array holds a reference to the next, and the last holds the group, 100000 levels down.
  // The depth lies in the references, not in brackets, so reading any one object is harmless and
  // only following them goes deep.
  const std::string deepOrder = layered([&](PdfWriter& w, const std::string& g) {
    std::vector<int> arrays;
    for (int i = 0; i < kWide; ++i)
      arrays.push_back(w.reserve());
    for (int i = 0; i < kWide; ++i)
      w.set(arrays[size_t(i)], "[" + (i + 1 < kWide ? ref(arrays[size_t(i) + 1]) : g) + "]");
    return "<< /OCGs [" + g + "] /D << /Order " + ref(arrays[0]) + " >> >>";
  });
  const std::string manyGroups = layered([&](PdfWriter& w, const std::string& g) {
    std::string all = g;
    // Starts at 1 because g is already layer 0, which makes 100000 groups in all, listed in both
    // /OCGs and /Order.
    for (int i = 1; i < kWide; ++i)
      all += " " + ocg(w, i);
    return "<< /OCGs [" + all + "] /D << /Order [" + all + "] >> >>";
  });
  const std::string calculator = helloAfter(
      "q 0 0 10 10 re W n /Sh0 sh Q",
      [&](PdfWriter& w) {
        // The braces nest 100000 deep inside the program's own pair, in a function that the
        // shading has to parse before it can paint.
        const int f = w.addStream("/FunctionType 4 /Domain [0 1] /Range [0 1]",
                                  "{ " + std::string(kWide, '{') + std::string(kWide, '}') + " }");
        return "/Shading << /Sh0 << /ShadingType 2 /ColorSpace /DeviceGray /Coords "
               "[0 0 10 0] /Function " +
               ref(f) + " >> >>";
      },
      nothing);
  // One byte per sample, so /Size gives the bytes claimed. The fixture's functions ask for
  // 1000000000, then 10000000000, which no longer fits 32 bits, then 64 to the eighth power, which
  // is 2 to the 48th and wraps to 0 in 32 bits, and last the largest signed 32-bit number.
  const std::string sampled = "/FunctionType 0 /BitsPerSample 8 /Range [0 1] ";
  const std::string fanOut = helloAfter(
      "q /X Do Q",
      [](PdfWriter& w) {
        const std::string form = "/Type /XObject /Subtype /Form /BBox [0 0 200 100]";
        // Each form draws the one before it twice, so 41 small forms lead to 2 to the 40th
        // squares, about 1.1 million million. No form refers to itself, so a check for loops finds
        // nothing; the work has to be limited by other means.
        int next = w.addStream(form, "0 0 10 10 re f");
        for (int i = 0; i < 40; ++i)
          next = w.addStream(form + " /Resources << /XObject << /X " + ref(next) + " >> >>",
                             "q /X Do Q q /X Do Q");
        return "/XObject << /X " + ref(next) + " >>";
      },
      nothing);
  std::string info = "<<";
  // Distinct keys, so that all 100000 entries remain in the dictionary rather than replacing one
  // another.
  for (int i = 0; i < kWide; ++i)
    info += " /Key" + std::to_string(i) + " (Value " + std::to_string(i) + ")";
  info += " >>";
  // The number closing each entry equals the page objects in that file, 1 throughout this list.
  return {
      {"oc-without-default",
       layered([](PdfWriter&, const std::string& g) { return "<< /OCGs [" + g + "] >>"; }), 1},
      {"oc-order-deep", deepOrder, 1},
      {"oc-groups-many", manyGroups, 1},
      {"calculator-deep", calculator, 1},
      {"sampled-sizes",
       shaded(
           {sampled + "/Domain [0 1 0 1] /Size [100000 10000]",
            sampled + "/Domain [0 1 0 1] /Size [100000 100000]",
            sampled + "/Domain [0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1] /Size [64 64 64 64 64 64 64 64]",
            sampled + "/Domain [0 1] /Size [2147483647]"}),
       1},
      {"forms-fan-out", fanOut, 1},
      {"jpx-claims-more", jpxPage(0x7FFFFFFF, 10), 1},
      {"jpx-huge", jpxPage(65535, 65535), 1},
      {"info-keys-many", helloAfter("", nothing, nothing, info), 1},
      {"annots-many", manyAnnots(1000000, false), 1},
      {"fields-many", manyAnnots(kWide, true), 1},
  };
}

std::vector<HostileFixture> structureFixtures()
{
  const auto none = [](PdfWriter&, int) { return std::string(); };
  // Still fits a signed 32-bit integer, but converting it to 16.16 fixed point, or multiplying two
  // such sides, does not.
  const std::string huge = "2000000000";
  std::string attributes;
  // The names differ because XML forbids repeating an attribute in one element; a repeat would end
  // the parse early, before the number of attributes mattered.
  for (int i = 0; i < 100000; ++i)
    attributes += " a" + std::to_string(i) + "=\"v\"";
  std::string labels;
  // Number tree keys must rise, but these go 1, 0, 1, 0 for 2000 entries, so a search that trusts
  // the order can miss. The start value is the largest signed 32-bit number, so counting one
  // further overflows it.
  for (int i = 0; i < 1000; ++i)
    labels += "1 << /S /A >> 0 << /S /D /St 2147483647 >> ";
  // The closing number is 2 here, as the files each hold two page objects. For the looping and
  // shared trees this is the number of distinct pages, not of visits.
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
      {"page-tree-self", loopingTree("self"), 2},
      {"page-tree-each-other", loopingTree("each-other"), 2},
      {"page-tree-shared", loopingTree("shared"), 2},
  };
}

std::vector<HostileFixture> hostileFixtures()
{
  // A harmless resource dictionary for the fixtures whose odd part lies elsewhere.
  const std::string plain = "<< /ProcSet [/PDF] >>";
  return {
      {"count-2147483647", onePage("2147483647", "", plain), 1},
      {"count-10000000", onePage("10000000", "", plain), 1},
      {"count-1000000", onePage("1000000", "", plain), 1},
      {"deep-array-in-page", onePage("1", "/Deep " + deepArray(), plain), 1},
      {"deep-array-in-resource", onePage("1", "", "<< /Deep " + deepArray() + " >>"), 1},
  };
}

std::string goToEChain(int depth)
{
  // The chain is built from the inside out: the innermost file is a plain page, and each turn
  // embeds the result so far in a new one. A depth of 0 gives the plain page, and a depth of 3
  // gives four files, one inside the other.
  std::string inner = helloAfter("", nothing, nothing);
  for (int level = 0; level < depth; ++level) {
    inner = helloAfter("", nothing, [&](PdfWriter& w) {
      // inner still holds the previous level here, because the assignment happens after
      // helloAfter() has returned.
      const int file = w.addStream("/Type /EmbeddedFile", inner);
      const int spec = w.add("<< /Type /Filespec /F (next.pdf) /UF (next.pdf) /EF << /F " +
                             ref(file) + " >> >>");
      // The action runs on opening and targets the child named "next", which must match the key in
      // the /EmbeddedFiles name tree. Each file opened this way then asks for the next one inside
      // it.
      return "/Names << /EmbeddedFiles << /Names [(next) " + ref(spec) +
             "] >> >> /OpenAction << /S /GoToE /NewWindow false /T << /R /C /N (next) >> >>";
    });
  }
  return inner;
}

std::string damagedPagesPdf()
{
  PdfWriter w;
  const int catalog = w.reserve();
  const int pages = w.reserve();
  const std::string parent = " /Parent " + std::to_string(pages) + " 0 R";
  const int first = w.add("<< /Type /Page" + parent + " /MediaBox [0 0 300 400] >>");
  // This object has a correct cross-reference entry, but its body is not a dictionary, so the
  // damage shows only when the page is loaded.
  const int unreadable = w.add("\x01\x02 junk junk");
  const int letter = w.add("<< /Type /Page" + parent + " /MediaBox [0 0 612 792] >>");
  // With five objects written, letter is 5 and this is 45, well past the end of the
  // cross-reference table.
  const int missing = letter + 40;
  // /Count includes the two bad entries. The good pages sit at positions 0 and 2 with different
  // sizes, so a test can tell which of them it got.
  w.set(pages, "<< /Type /Pages /Kids [" + std::to_string(first) + " 0 R " +
                   std::to_string(unreadable) + " 0 R " + std::to_string(letter) + " 0 R " +
                   std::to_string(missing) + " 0 R] /Count 4 >>");
  w.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
  return w.finish(catalog);
}

} // namespace tessarin::test
