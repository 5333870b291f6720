/*
 * Builds small PDF files object by object, opens and inspects documents through the engine, and
 * runs outside programs such as qpdf. PdfWriter keeps the object bodies in memory, and finish()
 * turns them into a file with matching cross-reference offsets. The makers reserve numbers for
 * objects that must be named before their contents are known, fill them with set(), and write the
 * result to the given path. The remaining helpers start a child process and collect its status or
 * output, or read facts back from an open document.
 */
#include "Fixtures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace tessarin::test {

// The placeholder "null" is itself a valid object, so a number that is never filled still leaves a
// well-formed file. The number is the size after the push, so the first one is 1.
int PdfWriter::reserve()
{
  bodies_.emplace_back("null");
  return static_cast<int>(bodies_.size());
}

int PdfWriter::add(const std::string& body)
{
  bodies_.push_back(body);
  return static_cast<int>(bodies_.size());
}

int PdfWriter::addStream(const std::string& dict, const std::string& data)
{
  // /Length counts the data alone; the newline before endstream is not part of it.
  return add("<< " + dict + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
             "\nendstream");
}

int PdfWriter::addNoiseImage(int side, uint32_t seed)
{
  std::string noise;
  for (int i = 0; i < side * side * 3; ++i) {
    // A linear congruential step that relies on unsigned wrap-around. The top byte is taken
    // because the low bits of such a generator repeat after short periods. The same seed gives the
    // same image, and a side of 10 gives 300 bytes.
    seed = seed * 1664525u + 1013904223u;
    noise += static_cast<char>(seed >> 24);
  }
  const std::string size = std::to_string(side);
  return addStream("/Type /XObject /Subtype /Image /Width " + size + " /Height " + size +
                       " /ColorSpace /DeviceRGB /BitsPerComponent 8",
                   noise);
}

void PdfWriter::set(int num, const std::string& body)
{
  // Numbers start at 1 and the vector at 0. at() throws for 0 or for a number not handed out yet,
  // instead of writing outside the vector.
  bodies_.at(num - 1) = body;
}

std::string PdfWriter::finish(int root, const std::string& trailerExtra) const
{
  // The bytes above 127 in the second line mark the file as binary for tools that would otherwise
  // treat it as text.
  std::string out = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < bodies_.size(); ++i) {
    // The offset is taken before the object is appended, so it points at the first digit of "N 0
    // obj".
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + bodies_[i] + "\nendobj\n";
  }
  const size_t xref = out.size();
  // Entry 0 is the head of the free list and has no body, hence the count of one more than the
  // objects: three bodies give "0 4".
  out += "xref\n0 " + std::to_string(bodies_.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t off : offsets) {
    char line[32];
    // A cross-reference entry must be exactly 20 bytes, because readers find entry N by
    // multiplication. Ten digits, five digits, the letter, three spaces and the newline add up to
    // that.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", off);
    out += line;
  }
  out += "trailer\n<< /Size " + std::to_string(bodies_.size() + 1) + " /Root " +
         std::to_string(root) + " 0 R " + trailerExtra + " >>\nstartxref\n" + std::to_string(xref) +
         "\n%%EOF\n";
  return out;
}

std::string makePdf(const std::string& path, const std::vector<PageSpec>& pages,
                    const std::string& catalogExtra, const std::string& infoEntries)
{
  PdfWriter w;
  // Both are filled at the end: the pages name the tree as their parent, while the tree needs the
  // page numbers and the catalog needs the tree's.
  const int catalog = w.reserve();
  const int tree = w.reserve();
  const int font = w.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  std::string kids;
  for (size_t i = 0; i < pages.size(); ++i) {
    const PageSpec& p = pages[i];
    const std::string content =
        p.content.empty() ? "BT /F1 24 Tf 72 700 Td (Page " + std::to_string(i + 1) + ") Tj ET"
                          : p.content;
    const int contents = w.addStream("", content);
    std::ostringstream page;
    page << "<< /Type /Page /Parent " << tree << " 0 R /MediaBox [0 0 " << p.width << " "
         << p.height << "] /Resources << /Font << /F1 " << font << " 0 R >> >> /Contents "
         << contents << " 0 R";
    if (p.rotate)
      page << " /Rotate " << p.rotate;
    page << " " << p.extra << " >>";
    kids += std::to_string(w.add(page.str())) + " 0 R ";
  }
  w.set(tree,
        "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
  w.set(catalog,
        "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R " + catalogExtra + " >>");
  std::string trailer;
  // Added after the pages but before finish(), so that the dictionary gets its own cross-reference
  // entry and the trailer can name it.
  if (!infoEntries.empty())
    trailer = "/Info " + std::to_string(w.add("<< " + infoEntries + " >>")) + " 0 R";
  writeFileBytes(path, w.finish(catalog, trailer));
  return path;
}

std::string makePdf(const std::string& path, int pages)
{
  // Default PageSpecs give 612 by 792 points and the "Page N" text.
  return makePdf(path, std::vector<PageSpec>(static_cast<size_t>(pages)));
}

void addLayer(DabDoc dab, DabObj root)
{
  // The group is made first because two arrays hold it: /OCGs, which lists the document's groups,
  // and /ON in the default configuration, which shows it.
  DabObj group = DabNewDict(dab, 1, 2);
  DabDictPut(group, DUAtomFromString("Type"), DabNewName(dab, 0, DUAtomFromString("OCG")));
  DabDictPut(group, DUAtomFromString("Name"), DabNewString(dab, 0, "Layer", 5));
  DabObj groups = DabNewArray(dab, 0, 1);
  DabArrayPut(groups, 0, group);
  DabObj on = DabNewArray(dab, 0, 1);
  DabArrayPut(on, 0, group);
  DabObj config = DabNewDict(dab, 0, 1);
  DabDictPut(config, DUAtomFromString("ON"), on);
  DabObj properties = DabNewDict(dab, 0, 2);
  DabDictPut(properties, DUAtomFromString("OCGs"), groups);
  DabDictPut(properties, DUAtomFromString("D"), config);
  DabDictPut(root, DUAtomFromString("OCProperties"), properties);
}

std::string makeLinkedPdf(const std::string& path)
{
  PdfWriter w;
  const int catalog = w.reserve();
  const int tree = w.reserve();
  // Reserved before the links are written, since the links name pages that get their contents
  // later.
  int pages[4];
  for (int& p : pages)
    p = w.reserve();
  auto ref = [](int n) { return std::to_string(n) + " 0 R"; };
  const char* const rect = " /Rect [0 0 50 50] /Border [0 0 0]";
  // The order matters to callers that address links by index. "(chapter)" is a string looked up in
  // the catalog's name tree and leads to page 2; "/front" is a name looked up in the older /Dests
  // dictionary and leads to page 1.
  const std::string links[] = {
      "/Dest [" + ref(pages[0]) + " /Fit]",
      "/Dest [" + ref(pages[3]) + " /XYZ 0 792 0]",
      "/Dest (chapter)",
      "/A << /S /GoTo /D [" + ref(pages[0]) + " /FitH 700] >>",
      "/Dest /front",
      "/A << /S /URI /URI (https://example.org/) >>",
      "/A << /S /GoTo /D (chapter) >>",
  };
  std::string annots;
  for (const std::string& l : links)
    annots +=
        ref(w.add("<< /Type /Annot /Subtype /Link" + std::string(rect) + " " + l + " >>")) + " ";
  const int font = w.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  std::string kids;
  for (int i = 0; i < 4; ++i) {
    const int contents =
        w.addStream("", "BT /F1 24 Tf 72 700 Td (Page " + std::to_string(i + 1) + ") Tj ET");
    w.set(pages[i], "<< /Type /Page /Parent " + ref(tree) +
                        " /MediaBox [0 0 612 792] /Resources << /Font << /F1 " + ref(font) +
                        " >> >> /Contents " + ref(contents) +
                        (i == 1 ? " /Annots [" + annots + "]" : std::string()) + " >>");
    kids += ref(pages[i]) + " ";
  }
  w.set(tree, "<< /Type /Pages /Kids [" + kids + "] /Count 4 >>");
  const int outlines = w.reserve();
  // The items point at each other through /Next and /Prev, so the three numbers must exist before
  // the first body is written.
  const int o1 = w.reserve(), o2 = w.reserve(), o3 = w.reserve();
  w.set(o1, "<< /Title (Front) /Parent " + ref(outlines) + " /Next " + ref(o2) + " /Dest [" +
                ref(pages[0]) + " /Fit] >>");
  w.set(o2, "<< /Title (Chapter) /Parent " + ref(outlines) + " /Prev " + ref(o1) + " /Next " +
                ref(o3) + " /Dest (chapter) >>");
  w.set(o3, "<< /Title (End) /Parent " + ref(outlines) + " /Prev " + ref(o2) +
                " /A << /S /GoTo /D [" + ref(pages[3]) + " /Fit] >> >>");
  w.set(outlines, "<< /Type /Outlines /First " + ref(o1) + " /Last " + ref(o3) + " /Count 3 >>");
  const int dests = w.add("<< /front [" + ref(pages[1]) + " /Fit] >>");
  w.set(catalog, "<< /Type /Catalog /Pages " + ref(tree) + " /Outlines " + ref(outlines) +
                     " /Dests " + ref(dests) + " /Names << /Dests << /Names [(chapter) [" +
                     ref(pages[2]) + " /Fit]] >> >> >>");
  writeFileBytes(path, w.finish(catalog));
  return path;
}

bool encryptWithQpdf(const std::string& in, const std::string& out, const std::string& user,
                     const std::string& owner, int bits, bool aes,
                     const std::vector<std::string>& restrictions)
{
  std::vector<std::string> args = {"qpdf"};
  if (bits == 40 || (bits == 128 && !aes))
    args.push_back("--allow-weak-crypto"); // a global option in qpdf 11
  args.insert(args.end(), {"--encrypt", user, owner, std::to_string(bits)});
  // Only 128-bit keys leave a choice of cipher, so aes has no effect at 40 or 256 bits.
  if (bits == 128)
    args.push_back(aes ? "--use-aes=y" : "--use-aes=n");
  args.insert(args.end(), restrictions.begin(), restrictions.end());
  // The "--" closes qpdf's encryption options; what follows is read as file names.
  args.insert(args.end(), {"--", in, out});
  const int status = runProgram(args);
  return status == 0 || status == 3; // 3: warnings only
}

namespace {

// Runs the program with its standard output on outFd (-1: inherited) and,
// when outFd is given, its errors discarded; answers its exit status.
int runWithOutput(std::vector<std::string> args, int outFd)
{
  // The pointers lead into the strings of args, which is the function's own copy and stays
  // unchanged until execvp. The closing null pointer is how execvp finds the end of the list.
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0)
    return -1;
  if (pid == 0) {
    if (outFd >= 0) {
      ::dup2(outFd, 1);
      const int null = ::open("/dev/null", O_WRONLY);
      if (null >= 0)
        ::dup2(null, 2);
    }
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  // A program that could not be started shows up as exit status 127, the shell's convention. Death
  // by a signal, like a failed fork or wait, answers -1.
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
    return -1;
  return WEXITSTATUS(status);
}

} // namespace

int runProgram(std::vector<std::string> args)
{
  return runWithOutput(std::move(args), -1);
}

std::string programOutput(std::vector<std::string> args)
{
  FILE* out = std::tmpfile();
  if (!out)
    return {};
  runWithOutput(std::move(args), ::fileno(out));
  std::string text;
  // The child wrote through a duplicate of this descriptor, which shares the file position.
  // Without the rewind, reading would start at the end and find nothing.
  std::rewind(out);
  char buf[65536];
  size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, out)) > 0)
    text.append(buf, n);
  std::fclose(out);
  return text;
}

std::string infoTitleOf(const std::string& path)
{
  DDDoc doc = openDoc(path);
  char title[256] = {};
  // One byte of the buffer is held back for a terminating zero. The answered length is capped
  // below, so 300 gives at most 255 characters, and zero or a negative length gives an empty
  // title.
  const int32_t len = DDDocGetInfo(doc, "Title", title, sizeof title - 1);
  DDDocClose(doc);
  return std::string(title, len > 0 ? std::min<size_t>(size_t(len), sizeof title - 1) : 0);
}

DDDoc openDoc(const std::string& path, bool doRepair, DDAuthProcEx authProc, void* clientData)
{
  DUPathName p = DUPathFromPlatformPath(path.c_str());
  // The path is released on both ways out. The bare throw passes on the original exception, so
  // raisedCode() can still read its code.
  try {
    DDDoc doc = DDDocOpenEx(p, nullptr, authProc, clientData, doRepair ? 1 : 0);
    DUFileSysReleasePath(nullptr, p);
    return doc;
  } catch (...) {
    DUFileSysReleasePath(nullptr, p);
    throw;
  }
}

std::string readFileBytes(const std::string& path)
{
  // A file that cannot be opened reads as an empty string, the same as an empty file.
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

void writeFileBytes(const std::string& path, const std::string& bytes)
{
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!f)
    throw std::runtime_error("cannot write " + path);
}

} // namespace tessarin::test

namespace tessarin::test {

std::vector<double> pageWidths(DDDoc doc)
{
  std::vector<double> widths;
  // The box is copied out before the page is released, so one page at a time is held however long
  // the document is.
  for (int32_t i = 0; i < DDDocGetNumPages(doc); ++i) {
    DDPage page = DDDocAcquirePage(doc, i);
    _t_DUFixedRect box{};
    DDPageGetMediaBox(page, &box);
    DDPageRelease(page);
    widths.push_back(DUFixedToFloat(box.right - box.left));
  }
  return widths;
}

std::vector<int32_t> pageNumbersByWidth(DDDoc doc, double firstWidth, double step)
{
  std::vector<int32_t> numbers;
  // Rounding to the nearest number absorbs small fixed-point errors: with a first width of 100 and
  // a step of 10, a page 119.99 wide is number 2.
  for (double width : pageWidths(doc))
    numbers.push_back(int32_t(std::lround((width - firstWidth) / step)));
  return numbers;
}

} // namespace tessarin::test
