// The size of a saved file after one page is turned: the engine's save (the
// flags of File Save, which lay the file out for fast web view; a whole
// file without that; and a revision as the save-revision preference writes
// it) against qpdf writing the same edit with object streams
// (`qpdf --rotate=+90:1 --object-streams=generate`, and with --linearize
// for the laid-out file), in the same run.
// Three documents built as real ones are: objects packed in compressed
// object streams, a cross-reference stream, compressed page contents,
// fonts and images.
//
// Targets: File Save at most 1.05 x qpdf's linearized size and 1.05 x its
// plain one; the whole file without the layout at most 1.05 x qpdf's plain
// size; the revision adds at most 1 % to the source.
#include "BenchPdf.h"
#include "TimesReporter.h"

#include <folvane/folvane.h>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Builds three PDF files in memory, saves each with its first page turned in three engine modes
// and two qpdf modes, and prints how the resulting sizes compare. PackedPdf numbers and serialises
// objects; buildDocument() puts the catalog, page tree and outline around pages that manual(),
// illustrated() and form() supply. main() writes the files, registers five benchmarks for each and
// runs them. Each benchmark leaves its output size in gSizes under its own name, and printRatios()
// looks those names up again, so both places must spell them alike.
extern char** environ;

namespace {

// Differs from kPlainSave in the linearize flag alone, so the gap between the two sizes is the
// cost of the web layout.
constexpr uint16_t kFileSave = DD_SAVE_FULL | DD_SAVE_LINEARIZE | DD_SAVE_COLLECT_GARBAGE;
constexpr uint16_t kPlainSave = DD_SAVE_FULL | DD_SAVE_COLLECT_GARBAGE;
// No flag set, so neither a full rewrite nor garbage collection is asked for. The result is judged
// by how much it adds to the source.
constexpr uint16_t kRevision = 0;
// With 250 plain objects, for example, write() makes three object streams of 100, 100 and 50.
constexpr int kPerObjectStream = 100;
constexpr int kRotation = 90;

std::string gFolder;

std::string deflated(const std::string& data)
{
  // compressBound gives the largest size the output can reach, so compress2 cannot run out of
  // room. len goes in as the capacity and comes back as the bytes used, to which the string is
  // then cut.
  uLongf len = compressBound(static_cast<uLong>(data.size()));
  std::string out(len, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &len, reinterpret_cast<const Bytef*>(data.data()),
            static_cast<uLong>(data.size()), 9);
  out.resize(len);
  return out;
}

std::string streamObject(const std::string& dict, const std::string& data)
{
  // The length counts the data as stored, after any filter, and leaves out the line break before
  // endstream. A reader relies on it to find the end of the data.
  return "<< " + dict + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
         "\nendstream";
}

std::string flateStream(const std::string& dict, const std::string& data)
{
  // The data is deflated before streamObject() sees it, so the length written is the compressed
  // one.
  return streamObject(dict + " /Filter /FlateDecode", deflated(data));
}

// Bytes that compress about as well as font programs do.
std::string fontProgram(size_t size, uint32_t seed)
{
  Lcg r;
  r.s = seed;
  std::string out;
  // Each round adds a short run of one byte drawn from 64 values, which compresses, and a single
  // byte drawn from 256, which hardly does. The last round may overshoot, hence the resize below.
  while (out.size() < size) {
    const int run = 1 + static_cast<int>(r.next(6));
    const char c = static_cast<char>(r.next(64));
    out.append(static_cast<size_t>(run), c);
    out += static_cast<char>(r.next(256));
  }
  out.resize(size);
  return out;
}

// Bytes that do not compress, as JPEG data.
std::string noise(size_t size, uint32_t seed)
{
  Lcg r;
  // A fixed seed gives the same bytes each time, so the documents do not change from one run of
  // the program to the next.
  r.s = seed;
  std::string out(size, '\0');
  for (char& c : out)
    c = static_cast<char>(r.next(256));
  return out;
}

// Objects numbered from 1 (1 is the catalog); plain objects go into object
// streams, streams stay indirect objects, and a cross-reference stream ends
// the file.
class PackedPdf {
public:
  // Hands out a number before the body is known, for objects that refer to each other, such as a
  // page and its tree. The body must follow through set(), or the object is written empty.
  int reserve()
  {
    bodies_.emplace_back();
    streams_.push_back(false);
    return static_cast<int>(bodies_.size());
  }
  // The number must have come from reserve(). Numbers start at 1 and the vectors at 0, hence the -
  // 1.
  void set(int num, std::string body, bool stream = false)
  {
    bodies_[size_t(num - 1)] = std::move(body);
    streams_[size_t(num - 1)] = stream;
  }
  int add(std::string body, bool stream = false)
  {
    const int num = reserve();
    set(num, std::move(body), stream);
    return num;
  }

  // Writes streams first, each at its own offset, then packs the other objects into object
  // streams, and ends with the table that locates them all. PDF does not allow a stream inside an
  // object stream, which is why the two kinds are kept apart.
  std::string write() const
  {
    const int count = static_cast<int>(bodies_.size());
    // The four bytes above 127 in the second line mark the file as binary for tools that would
    // otherwise treat it as text.
    std::string out = "%PDF-1.7\n%\xe2\xe3\xcf\xd3\n";
    // One row of the cross-reference table. Type 1 holds a byte offset and a generation; type 2
    // holds the number of an object stream and the position inside it; type 0 is a free entry.
    struct Entry {
      int type = 0;
      long field2 = 0;
      int field3 = 0;
    };
    // Indexed by object number, with one extra slot for the free entry 0.
    std::vector<Entry> entries(size_t(count) + 1);
    std::vector<int> loose;
    for (int num = 1; num <= count; ++num) {
      if (streams_[size_t(num - 1)]) {
        // The offset is taken before the object is appended, so it points at the object's own
        // number.
        entries[size_t(num)] = {1, static_cast<long>(out.size()), 0};
        out += std::to_string(num) + " 0 obj\n" + bodies_[size_t(num - 1)] + "\nendobj\n";
      } else {
        loose.push_back(num);
      }
    }
    // Object streams get the numbers after the last document object. Pushing one entry for each
    // keeps the index in entries equal to the object number.
    int next = count + 1;
    for (size_t first = 0; first < loose.size(); first += kPerObjectStream) {
      const size_t last = std::min(loose.size(), first + kPerObjectStream);
      std::string header, objects;
      for (size_t i = first; i < last; ++i) {
        const int num = loose[i];
        // The header lists pairs of object number and offset, counted from the first body and not
        // from the start of the stream. If the first body has 10 bytes, the second starts at 11
        // because of the line break.
        header += std::to_string(num) + " " + std::to_string(objects.size()) + " ";
        objects += bodies_[size_t(num - 1)] + "\n";
        // Found through the object stream's number and the position in it: the 38th object of
        // stream 500 gets {2, 500, 37}.
        entries[size_t(num)] = {2, next, static_cast<int>(i - first)};
      }
      entries.push_back({1, static_cast<long>(out.size()), 0});
      out += std::to_string(next) + " 0 obj\n" +
             flateStream("/Type /ObjStm /N " + std::to_string(last - first) + " /First " +
                             std::to_string(header.size()),
                         header + objects) +
             "\nendobj\n";
      ++next;
    }
    const int xrefNum = next;
    // The cross-reference stream lists itself too. Nothing is appended to the output between here
    // and xrefAt, so both hold the same offset.
    entries.push_back({1, static_cast<long>(out.size()), 0});
    // Entry 0 heads the list of free objects and carries generation 65535 by convention.
    entries[0] = {0, 0, 65535};
    std::string table;
    // Seven bytes an entry, high byte first, matching the widths 1, 4 and 2 declared in /W. For
    // example {2, 500, 37} becomes 02, 00 00 01 F4, 00 25.
    for (const Entry& e : entries) {
      table += static_cast<char>(e.type);
      for (int shift = 24; shift >= 0; shift -= 8)
        table += static_cast<char>((e.field2 >> shift) & 0xFF);
      table += static_cast<char>((e.field3 >> 8) & 0xFF);
      table += static_cast<char>(e.field3 & 0xFF);
    }
    const long xrefAt = static_cast<long>(out.size());
    // /Size is one more than the highest object number, which is also the number of entries in the
    // table. /Root names object 1, so the catalog has to be the first object reserved.
    out +=
        std::to_string(xrefNum) + " 0 obj\n" +
        flateStream("/Type /XRef /Size " + std::to_string(xrefNum + 1) + " /W [1 4 2] /Root 1 0 R",
                    table) +
        "\nendobj\nstartxref\n" + std::to_string(xrefAt) + "\n%%EOF\n";
    return out;
  }

private:
  std::vector<std::string> bodies_;
  std::vector<bool> streams_;
};

// An XMP packet, left uncompressed as producers leave it.
std::string metadataStream()
{
  std::string packet = "<?xpacket begin=\"\xef\xbb\xbf\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                       "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                       "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                       "<rdf:Description rdf:about=\"\" "
                       "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title><rdf:Alt><rdf:li "
                       "xml:lang=\"x-default\">Benchmark document</rdf:li></rdf:Alt></dc:title>"
                       "</rdf:Description></rdf:RDF></x:xmpmeta>\n";
  // The packet's 2048 spaces of padding are stored byte for byte, since this stream has no filter.
  packet += std::string(2048, ' ') + "\n<?xpacket end=\"w\"?>";
  return streamObject("/Type /Metadata /Subtype /XML", packet);
}

// Catalog with metadata, page tree and outline around pages made by
// makePage(pdf, number, pagesNum), which answers the page's object number.
template <class MakePage> std::string buildDocument(int pages, MakePage makePage)
{
  PackedPdf pdf;
  // Reserved before anything else, because write() names object 1 as the root.
  const int catalog = pdf.reserve();
  const int metadata = pdf.add(metadataStream(), true);
  // Pages need their parent's number when they are made, while the tree needs the list of finished
  // pages. Reserving the number first and setting the body last resolves this.
  const int tree = pdf.reserve();
  const int outline = pdf.reserve();
  std::string kids;
  std::vector<int> pageNums;
  for (int i = 0; i < pages; ++i) {
    pageNums.push_back(makePage(pdf, i, tree));
    kids += std::to_string(pageNums.back()) + " 0 R ";
  }
  // All outline items get their numbers before any body is written, as each item refers to the one
  // after it.
  std::vector<int> items;
  for (int i = 0; i < pages; ++i)
    items.push_back(pdf.reserve());
  for (int i = 0; i < pages; ++i) {
    // The destination is the top left corner of a page 792 points high; the zoom of 0 leaves the
    // reader's zoom unchanged.
    std::string item = "<< /Title (Chapter " + std::to_string(i + 1) + ") /Parent " +
                       std::to_string(outline) + " 0 R /Dest [" +
                       std::to_string(pageNums[size_t(i)]) + " 0 R /XYZ 0 792 0]";
    if (i > 0)
      item += " /Prev " + std::to_string(items[size_t(i - 1)]) + " 0 R";
    if (i + 1 < pages)
      item += " /Next " + std::to_string(items[size_t(i + 1)]) + " 0 R";
    pdf.set(items[size_t(i)], item + " >>");
  }
  // front() and back() need at least one page; the callers ask for 180, 40 and 60.
  pdf.set(outline, "<< /Type /Outlines /First " + std::to_string(items.front()) + " 0 R /Last " +
                       std::to_string(items.back()) + " 0 R /Count " + std::to_string(pages) +
                       " >>");
  pdf.set(tree, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
  pdf.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R /Outlines " +
                       std::to_string(outline) + " 0 R /PageMode /UseOutlines /Metadata " +
                       std::to_string(metadata) + " 0 R >>");
  return pdf.write();
}

// Adds a font program, its descriptor and the font, and returns a reference such as "12 0 R" for
// use in a resource dictionary.
std::string fontObjects(PackedPdf& pdf, const char* name, uint32_t seed)
{
  const std::string program = fontProgram(48 * 1024, seed);
  // /Length1 is the size of the program before compression, 49152 bytes, while /Length is the
  // compressed size.
  const int file =
      pdf.add(flateStream("/Length1 " + std::to_string(program.size()), program), true);
  const int descriptor = pdf.add(std::string("<< /Type /FontDescriptor /FontName /") + name +
                                 " /Flags 32 /FontBBox [-166 -225 1000 931] /ItalicAngle 0 "
                                 "/Ascent 718 /Descent -207 /CapHeight 718 /StemV 88 /FontFile2 " +
                                 std::to_string(file) + " 0 R >>");
  std::string widths;
  // One width for each of the 95 characters from 32 to 126, between 250 and 749. Character 32
  // gives 250 + 1184 % 500 = 434.
  for (int c = 32; c < 127; ++c)
    widths += std::to_string(250 + (c * 37) % 500) + " ";
  return std::to_string(pdf.add(std::string("<< /Type /Font /Subtype /TrueType /BaseFont /") +
                                name + " /FirstChar 32 /LastChar 126 /Widths [" + widths +
                                "] /Encoding /WinAnsiEncoding /FontDescriptor " +
                                std::to_string(descriptor) + " 0 R >>")) +
         " 0 R";
}

// A manual: text pages with two embedded fonts, links on every page, some
// pages' contents not compressed.
std::string manual()
{
  // Filled while the first page is made and kept outside the lambda, so that the 180 pages share
  // one set of fonts and one image.
  std::string resources;
  return buildDocument(180, [&](PackedPdf& pdf, int i, int tree) {
    if (resources.empty()) {
      const std::string body = fontObjects(pdf, "ManualSerif", 7);
      const std::string heading = fontObjects(pdf, "ManualSans", 11);
      const int gs = pdf.add("<< /Type /ExtGState /ca 0.4 >>");
      // 512 bytes of noise and 3584 bytes of one grey value make the 4096 bytes that a 64 by 64
      // image of 8 bits needs.
      const int image = pdf.add(flateStream("/Type /XObject /Subtype /Image /Width 64 /Height 64 "
                                            "/ColorSpace /DeviceGray /BitsPerComponent 8",
                                            noise(64 * 64, 3).substr(0, 64 * 64 / 8) +
                                                std::string(64 * 64 * 7 / 8, '\x80')),
                                true);
      resources = std::to_string(pdf.add("<< /Font << /F1 " + body + " /F2 " + heading +
                                         " >> /ExtGState << /GS1 " + std::to_string(gs) +
                                         " 0 R >> /XObject << /Im1 " + std::to_string(image) +
                                         " 0 R >> >>")) +
                  " 0 R";
    }
    // Every tenth page was added by a tool that writes its contents plain.
    const std::string content = pageContent(i, 40, 50);
    // Page indexes 9, 19 and so on up to 179, so 18 of the 180 pages, keep their contents
    // uncompressed. A writer that compresses streams can shrink these.
    const int contents =
        pdf.add(i % 10 == 9 ? streamObject("", content) : flateStream("", content), true);
    std::string annots;
    // Four links a page make 720 small dictionaries. They are plain objects, so they end up in
    // object streams and are compressed together there.
    for (int k = 0; k < 4; ++k)
      annots += std::to_string(pdf.add("<< /Type /Annot /Subtype /Link /Rect [72 " +
                                       std::to_string(100 + k * 120) + " 300 " +
                                       std::to_string(112 + k * 120) +
                                       "] /Border [0 0 0] /A << /S /URI /URI "
                                       "(https://example.org/manual/" +
                                       std::to_string(i) + "/" + std::to_string(k) + ") >> >>")) +
                " 0 R ";
    return pdf.add("<< /Type /Page /Parent " + std::to_string(tree) +
                   " 0 R /MediaBox [0 0 612 792] /Resources " + resources + " /Contents " +
                   std::to_string(contents) + " 0 R /Annots [" + annots + "] >>");
  });
}

// A picture book: a JPEG and a deflated image on every page.
std::string illustrated()
{
  std::string font;
  return buildDocument(40, [&](PackedPdf& pdf, int i, int tree) {
    if (font.empty())
      font = fontObjects(pdf, "CaptionSans", 5);
    // Goes through streamObject() because the data counts as already compressed. The seed changes
    // with the page, so no two photos are the same and a writer cannot merge them.
    const int photo = pdf.add(streamObject("/Type /XObject /Subtype /Image /Width 400 /Height 300 "
                                           "/ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter "
                                           "/DCTDecode",
                                           noise(36 * 1024, uint32_t(100 + i))),
                              true);
    std::string gradient;
    // Three bytes a pixel give 49152 bytes of smooth colour, which deflate well. The page number
    // shifts the third channel, so the charts differ from page to page.
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x) {
        gradient += static_cast<char>(x * 2);
        gradient += static_cast<char>(y * 2);
        gradient += static_cast<char>((x + y + i) & 0xFF);
      }
    const int chart = pdf.add(flateStream("/Type /XObject /Subtype /Image /Width 128 /Height 128 "
                                          "/ColorSpace /DeviceRGB /BitsPerComponent 8",
                                          gradient),
                              true);
    const std::string content = "q 400 0 0 300 100 400 cm /Photo Do Q q 200 0 0 200 100 100 cm "
                                "/Chart Do Q BT /F1 12 Tf 100 380 Td (Plate " +
                                std::to_string(i + 1) + ") Tj ET\n";
    const int contents = pdf.add(flateStream("", content), true);
    return pdf.add("<< /Type /Page /Parent " + std::to_string(tree) +
                   " 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 " + font +
                   " >> /XObject << /Photo " + std::to_string(photo) + " 0 R /Chart " +
                   std::to_string(chart) + " 0 R >> >> /Contents " + std::to_string(contents) +
                   " 0 R >>");
  });
}

// A form: many small annotations on every page, their appearance streams
// uncompressed as form fillers often write them.
std::string form()
{
  std::string font;
  return buildDocument(60, [&](PackedPdf& pdf, int i, int tree) {
    if (font.empty())
      font = fontObjects(pdf, "FormSans", 13);
    std::string annots;
    // 24 fields on 60 pages give 1,440 widgets, each with its own small appearance stream. The
    // last field of a page starts at 60 + 23 * 28 = 704 and ends at 724, below the heading at 740.
    for (int k = 0; k < 24; ++k) {
      const int y = 60 + k * 28;
      const std::string value = "Field value " + std::to_string(i) + "." + std::to_string(k);
      // Added before the widget, whose text needs the number of its appearance.
      const int appearance =
          pdf.add(streamObject("/Type /XObject /Subtype /Form /BBox [0 0 240 20] /Resources << "
                               "/Font << /F1 " +
                                   font + " >> >>",
                               "/Tx BMC q 1 1 238 18 re W n BT /F1 10 Tf 0 g 2 6 Td (" + value +
                                   ") Tj ET Q EMC\n"),
                  true);
      annots += std::to_string(pdf.add("<< /Type /Annot /Subtype /Widget /FT /Tx /T (f" +
                                       std::to_string(i) + "_" + std::to_string(k) + ") /V (" +
                                       value + ") /Rect [72 " + std::to_string(y) + " 312 " +
                                       std::to_string(y + 20) +
                                       "] /F 4 /DA (/F1 10 Tf 0 g) "
                                       "/MK << /BC [0 0 0] >> /AP "
                                       "<< /N " +
                                       std::to_string(appearance) + " 0 R >> >>")) +
                " 0 R ";
    }
    std::string content = "BT /F1 14 Tf 72 740 Td (Application form, page " +
                          std::to_string(i + 1) + ") Tj ET\n0.5 G 0.5 w\n";
    // Uses the same step of 28 as the fields: the question's baseline is 6 above the field's lower
    // edge, level with the text inside it, and the rule is drawn 2 below that edge.
    for (int k = 0; k < 24; ++k)
      content += "BT /F1 9 Tf 320 " + std::to_string(66 + k * 28) + " Td (Question " +
                 std::to_string(k + 1) + " of this section) Tj ET 72 " +
                 std::to_string(58 + k * 28) + " m 540 " + std::to_string(58 + k * 28) + " l S\n";
    const int contents = pdf.add(flateStream("", content), true);
    return pdf.add("<< /Type /Page /Parent " + std::to_string(tree) +
                   " 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 " + font +
                   " >> >> /Contents " + std::to_string(contents) + " 0 R /Annots [" + annots +
                   "] >>");
  });
}

struct Document {
  const char* name;
  std::string path;
};
std::vector<Document> gDocuments;

int64_t fileSize(const std::string& path)
{
  // Returns -1 for a file that cannot be examined, which printRatios() treats like a missing
  // result.
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

// Sizes written by the last run of each benchmark, by benchmark name.
std::map<std::string, int64_t> gSizes;

// Opens a fresh copy, turns the first page, saves it over itself.
void BM_EngineSave(benchmark::State& state, size_t index, uint16_t flags, const std::string& key)
{
  const Document& d = gDocuments[index];
  const std::string work = gFolder + "/engine-" + d.name + ".pdf";
  int64_t size = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The save writes over the file it opened, so each pass needs a new copy. Otherwise a revision
    // would be added to the file of the pass before, and the size would depend on the number of
    // passes. The copying is kept out of the time.
    std::filesystem::copy_file(d.path, work, std::filesystem::copy_options::overwrite_existing);
    DUPathName p = DUPathFromPlatformPath(work.c_str());
    state.ResumeTiming();
    DDDoc doc = DDDocOpenEx(p, DUGetDefaultFileSys(), nullptr, nullptr, 1);
    DDPage page = DDDocAcquirePage(doc, 0);
    // Sets the angle outright, while qpdf is told to add 90. Both come to the same, as the
    // generated pages have no rotation of their own.
    DDPageSetRotate(page, kRotation);
    DDPageRelease(page);
    DDDocSave(doc, flags, nullptr, nullptr, nullptr, nullptr);
    DDDocClose(doc);
    state.PauseTiming();
    DUFileSysReleasePath(DUGetDefaultFileSys(), p);
    // Measured after the document is closed, outside the timed part.
    size = fileSize(work);
    state.ResumeTiming();
  }
  state.counters["bytes"] = static_cast<double>(size);
  // The library may call this function more than once while it settles the number of iterations;
  // the last call's size stays.
  gSizes[key] = size;
}

// The same edit through qpdf, written with object streams (a fixed
// argument list, no shell).
void BM_QpdfSave(benchmark::State& state, size_t index, bool linearize, const std::string& key)
{
  const Document& d = gDocuments[index];
  const std::string out = gFolder + "/qpdf-" + d.name + ".pdf";
  int64_t size = 0;
  for (auto _ : state) {
    // The source is read in place and the result goes to another file, so no copy is needed here.
    // The time includes starting the process.
    std::vector<std::string> args = {"qpdf", "--rotate=+" + std::to_string(kRotation) + ":1",
                                     "--object-streams=generate", "--compress-streams=y"};
    if (linearize)
      args.emplace_back("--linearize");
    args.push_back(d.path);
    args.push_back(out);
    // argv points into the strings of args, so args must not change from here on. The null at the
    // end tells the new process where the list stops.
    std::vector<char*> argv;
    for (std::string& a : args)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = 0;
    // The tests run in order: the wait happens only if the process started, and the exit code is
    // read only if it ended normally. qpdf exits with 3 when it merely warns, and that counts as a
    // failure here too.
    if (::posix_spawnp(&pid, "qpdf", nullptr, nullptr, argv.data(), environ) != 0 ||
        ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      // The loop has to be left by hand after this call. If the first pass fails, the size stays 0
      // and printRatios() leaves the document out.
      state.SkipWithError("qpdf failed");
      break;
    }
    state.PauseTiming();
    size = fileSize(out);
    state.ResumeTiming();
  }
  state.counters["bytes"] = static_cast<double>(size);
  gSizes[key] = size;
}

void registerBenchmarks()
{
  for (size_t i = 0; i < gDocuments.size(); ++i) {
    const std::string name = gDocuments[i].name;
    const std::string file = "BM_EngineFileSave/" + name;
    const std::string revision = "BM_EngineRevision/" + name;
    const std::string plain = "BM_EnginePlainSave/" + name;
    const std::string raw = "BM_QpdfObjectStreams/" + name;
    const std::string rawLinear = "BM_QpdfLinearized/" + name;
    // The lambda runs after this function has returned, so it holds the index and the name by
    // value.
    benchmark::RegisterBenchmark(file.c_str(), [i, file](benchmark::State& s) {
      BM_EngineSave(s, i, kFileSave, file);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(plain.c_str(), [i, plain](benchmark::State& s) {
      BM_EngineSave(s, i, kPlainSave, plain);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(revision.c_str(), [i, revision](benchmark::State& s) {
      BM_EngineSave(s, i, kRevision, revision);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(raw.c_str(), [i, raw](benchmark::State& s) {
      BM_QpdfSave(s, i, false, raw);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(rawLinear.c_str(), [i, rawLinear](benchmark::State& s) {
      BM_QpdfSave(s, i, true, rawLinear);
    })->Unit(benchmark::kMillisecond);
  }
}

void printRatios(const TimesReporter& times)
{
  for (const Document& d : gDocuments) {
    const std::string name = d.name;
    // A name that never ran is inserted here with the value 0, which the check below then catches.
    const int64_t full = gSizes["BM_EngineFileSave/" + name];
    const int64_t plain = gSizes["BM_EnginePlainSave/" + name];
    const int64_t revision = gSizes["BM_EngineRevision/" + name];
    const int64_t raw = gSizes["BM_QpdfObjectStreams/" + name];
    const int64_t rawLinear = gSizes["BM_QpdfLinearized/" + name];
    // The engine works on copies and qpdf writes elsewhere, so this is still the size of the file
    // as generated.
    const int64_t source = fileSize(d.path);
    if (full <= 0 || plain <= 0 || raw <= 0 || rawLinear <= 0 || source <= 0)
      continue;
    std::printf("%s: source %lld bytes; File Save (linearized) %lld bytes, %.1f ms; qpdf "
                "--linearize %lld bytes, %.1f ms; ratio %.3fx (target 1.05x); against qpdf "
                "object streams %lld bytes, %.1f ms: %.3fx (target 1.05x)\n",
                d.name, static_cast<long long>(source), static_cast<long long>(full),
                times.time("BM_EngineFileSave/" + name), static_cast<long long>(rawLinear),
                times.time("BM_QpdfLinearized/" + name), double(full) / double(rawLinear),
                static_cast<long long>(raw), times.time("BM_QpdfObjectStreams/" + name),
                double(full) / double(raw));
    // The revision is given as growth over the source: 1,005,000 bytes from a source of 1,000,000
    // prints +0.50 %.
    std::printf("%s: whole file without the layout %lld bytes, %.1f ms, %.3fx qpdf object "
                "streams (target 1.05x); revision %lld bytes, +%.2f %% (target 1 %%)\n",
                d.name, static_cast<long long>(plain), times.time("BM_EnginePlainSave/" + name),
                double(plain) / double(raw), static_cast<long long>(revision),
                100.0 * double(revision - source) / double(source));
  }
}

} // namespace

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  // An array and not a pointer to a literal, because mkdtemp writes the final name into it.
  char tmpl[] = "/tmp/tessarin-bench-save-XXXXXX";
  gFolder = mkdtemp(tmpl);
  if (CoreLibInitMac("", nullptr, (gFolder + "/engine").c_str()) > 0) {
    std::fprintf(stderr, "engine init failed\n");
    return 1;
  }
  gDocuments = {{"manual", gFolder + "/manual.pdf"},
                {"illustrated", gFolder + "/illustrated.pdf"},
                {"form", gFolder + "/form.pdf"}};
  // Each temporary stream is closed at the end of its statement, so the file is complete before a
  // benchmark opens it.
  std::ofstream(gDocuments[0].path, std::ios::binary) << manual();
  std::ofstream(gDocuments[1].path, std::ios::binary) << illustrated();
  std::ofstream(gDocuments[2].path, std::ios::binary) << form();
  registerBenchmarks();
  TimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Has to come before the folder is removed, since it still measures the source files.
  printRatios(reporter);
  CoreLibFin();
  std::filesystem::remove_all(gFolder);
  benchmark::Shutdown();
  return 0;
}
