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

} // namespace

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
