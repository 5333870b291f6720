/*
 * Gives a scanned PDF searchable text in two steps that are linked by files. RecognizeToTextPage
 * draws a page to a bitmap, runs Tesseract over it and leaves a one-page, text-only PDF;
 * GraftTextPages opens such files and has graftOne copy each into the document as a form drawn
 * ahead of the page's own content. PageHasText tells whether the engine already reads words on a
 * page. Engine errors raised inside the DURING blocks reach the caller as false or -1.
 */
#include "TextLayer.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/renderer.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace qrsk {

namespace {

// Sets the bitmap size, the draw matrix and the resolution stored in the bitmap. Tesseract derives
// the size of its PDF page from that stored resolution, so the three have to agree.
constexpr int kDpi = 300;
constexpr const char* kLayerName = "QRSKText";

DUAtom atom(const char* name)
{
  return DUAtomFromString(name);
}

// The caller owns the result and gives it back with DUFileSysReleasePath once the open or save has
// returned.
DUPathName pathName(const std::string& path)
{
  return DUFileSysCreatePathName(nullptr, atom("Cstring"), path.c_str(), nullptr);
}

struct PageRef {
  DDPage page = nullptr;
  ~PageRef()
  {
    if (page)
      DDPageRelease(page);
  }
};

struct DocRef {
  DDDoc doc = nullptr;
  ~DocRef()
  {
    if (doc)
      DDDocClose(doc);
  }
};

struct StreamRef {
  DUStm stm = nullptr;
  ~StreamRef()
  {
    if (stm)
      DUStmClose(stm);
  }
};

struct PixRef {
  Pix* pix = nullptr;
  ~PixRef()
  {
    if (pix)
      pixDestroy(&pix);
  }
};

// Takes the first folder that holds the English data, so the "eng" fallback of installedLanguages
// has a file behind it. Empty when neither folder does.
std::string tessdataFolder()
{
  static const char* const kFolders[] = {"/usr/share/tesseract-ocr/5/tessdata",
                                         "/usr/share/tesseract-ocr/4.00/tessdata"};
  for (const char* folder : kFolders)
    if (FILE* probe = std::fopen((std::string(folder) + "/eng.traineddata").c_str(), "rb")) {
      std::fclose(probe);
      return folder;
    }
  return std::string();
}

// The languages asked for whose data is installed; "eng" when none is.
std::string installedLanguages(const std::string& folder, const std::string& languages)
{
  // With "eng+xyz+deu" and no xyz data, start and end run through 0/3, 4/7 and 8/11, and "eng+deu"
  // comes back.
  std::string kept;
  size_t start = 0;
  while (start <= languages.size()) {
    size_t end = languages.find('+', start);
    if (end == std::string::npos)
      end = languages.size();
    const std::string code = languages.substr(start, end - start);
    // Empty pieces, as in "eng++deu", are passed over. A code with a slash is dropped because the
    // code becomes part of a path and has to name a file directly in this folder.
    if (!code.empty() && code.find('/') == std::string::npos) {
      if (FILE* probe = std::fopen((folder + "/" + code + ".traineddata").c_str(), "rb")) {
        std::fclose(probe);
        kept += (kept.empty() ? "" : "+") + code;
      }
    }
    start = end + 1;
  }
  return kept.empty() ? "eng" : kept;
}

std::string readStream(DabObj stream)
{
  std::string bytes;
  StreamRef source{DabStreamOpenStm(stream, DAB_STM_DECODED)};
  char buffer[8192];
  size_t got = 0;
  while ((got = DUStmRead(buffer, 1, sizeof buffer, source.stm)) > 0)
    bytes.append(buffer, got);
  return bytes;
}

// Contents may be one stream or an array of them. The newline after each array part keeps its last
// token from running into the next part's first. Other types give an empty string.
std::string pageContent(DabObj page)
{
  const DabObj contents = DabDictGet(page, atom("Contents"));
  if (DabObjGetType(contents) == DAB_T_STREAM)
    return readStream(contents);
  std::string bytes;
  if (DabObjGetType(contents) == DAB_T_ARRAY)
    for (int32_t i = 0; i < DabArrayLength(contents); ++i) {
      const DabObj part = DabArrayGet(contents, i);
      if (DabObjGetType(part) == DAB_T_STREAM)
        bytes += readStream(part) + "\n";
    }
  return bytes;
}

DabObj fixedNumber(DabDoc doc, double value)
{
  return DabNewFixed(doc, 0, FloatToDUFixed(value));
}

// The page's resources, made its own when it inherits them.
DabObj ownResources(DabDoc doc, DabObj page)
{
  DabObj resources = DabDictGet(page, atom("Resources"));
  if (DabObjGetType(resources) == DAB_T_DICT)
    return resources;
  DabObj inherited = DabNewNull();
  for (DabObj node = DabDictGet(page, atom("Parent")); DabObjGetType(node) == DAB_T_DICT;
       node = DabDictGet(node, atom("Parent"))) {
    inherited = DabDictGet(node, atom("Resources"));
    if (DabObjGetType(inherited) == DAB_T_DICT)
      break;
  }
  // The page gets a copy, because an entry added to the inherited dictionary itself would show up
  // on the other pages below that node. With nothing to inherit it starts from an empty
  // dictionary.
  resources = DabObjGetType(inherited) == DAB_T_DICT ? DabObjCopy(inherited, doc, 0)
                                                     : DabNewDict(doc, 0, 1);
  DabDictPut(page, atom("Resources"), resources);
  return resources;
}

// Puts the text page's content, as a form scaled onto the crop box, under
// the page's own content.
void graftOne(DDDoc target, int index, DDDoc textDoc)
{
  DabDoc doc = DDDocGetDabDoc(target);
  PageRef page{DDDocAcquirePage(target, index)};
  PageRef textPage{DDDocAcquirePage(textDoc, 0)};
  const DabObj pageDict = DDPageGetDabObj(page.page);
  const DabObj textDict = DDPageGetDabObj(textPage.page);

  _t_DUFixedRect crop{};
  DDPageGetCropBox(page.page, &crop);
  _t_DUFixedRect textBox{};
  DDPageGetMediaBox(textPage.page, &textBox);
  const double left = DUFixedToFloat(std::min(crop.left, crop.right));
  const double bottom = DUFixedToFloat(std::min(crop.top, crop.bottom));
  const double width = std::fabs(DUFixedToFloat(crop.right) - DUFixedToFloat(crop.left));
  const double height = std::fabs(DUFixedToFloat(crop.top) - DUFixedToFloat(crop.bottom));
  const double textWidth = std::fabs(DUFixedToFloat(textBox.right) - DUFixedToFloat(textBox.left));
  const double textHeight = std::fabs(DUFixedToFloat(textBox.top) - DUFixedToFloat(textBox.bottom));
  // Both are divisors in the matrix below; a text page without area leaves the target page
  // unchanged.
  if (textWidth <= 0 || textHeight <= 0)
    return;

  const std::string content = pageContent(textDict);
  DabObj attributes = DabNewDict(doc, 0, 5);
  DabDictPut(attributes, atom("Type"), DabNewName(doc, 0, atom("XObject")));
  DabDictPut(attributes, atom("Subtype"), DabNewName(doc, 0, atom("Form")));
  DabObj bbox = DabNewArray(doc, 0, 4);
  const double box[4] = {0, 0, textWidth, textHeight};
  for (int i = 0; i < 4; ++i)
    DabArrayPut(bbox, i, fixedNumber(doc, box[i]));
  DabDictPut(attributes, atom("BBox"), bbox);
  DabObj matrix = DabNewArray(doc, 0, 6);
  // Scales the text page to the crop box and moves it to the box's lower left corner. A crop box
  // from (10, 20) to (622, 812) and a 612 by 792 text page give 1, 0, 0, 1, 10, 20; a 306 by 396
  // text page would give scales of 2.
  const double m[6] = {width / textWidth, 0, 0, height / textHeight, left, bottom};
  for (int i = 0; i < 6; ++i)
    DabArrayPut(matrix, i, fixedNumber(doc, m[i]));
  DabDictPut(attributes, atom("Matrix"), matrix);
  // The content refers to its resources by name, and GraftTextPages closes the text document after
  // this call, so they are copied into the target.
  const DabObj textResources = DabDictGet(textDict, atom("Resources"));
  if (DabObjGetType(textResources) == DAB_T_DICT)
    DabDictPut(attributes, atom("Resources"), DabObjCopy(textResources, doc, 1));
  StreamRef source{DUMemStmRdOpen(content.data(), content.size())};
  const DabObj form = DabNewStream(doc, 1, source.stm, 0, 1, attributes, DabNewNull(),
                                   static_cast<int64_t>(content.size()));

  const DabObj resources = ownResources(doc, pageDict);
  DabObj xobjects = DabDictGet(resources, atom("XObject"));
  if (DabObjGetType(xobjects) != DAB_T_DICT) {
    xobjects = DabNewDict(doc, 0, 1);
    DabDictPut(resources, atom("XObject"), xobjects);
  }
  DabDictPut(xobjects, atom(kLayerName), form);

  const std::string draw = std::string("q /") + kLayerName + " Do Q\n";
  StreamRef drawSource{DUMemStmRdOpen(draw.data(), draw.size())};
  const DabObj under = DabNewStream(doc, 1, drawSource.stm, 0, 1, DabNewDict(doc, 0, 0),
                                    DabNewNull(), static_cast<int64_t>(draw.size()));
  // Streams in a Contents array are painted in order, so first place puts the layer beneath the
  // rest. A single stream is wrapped in an array behind the layer; a page without content gets the
  // layer alone.
  const DabObj contents = DabDictGet(pageDict, atom("Contents"));
  if (DabObjGetType(contents) == DAB_T_ARRAY) {
    DabArrayInsert(contents, 0, under);
  } else {
    DabObj parts = DabNewArray(doc, 0, 2);
    DabArrayPut(parts, 0, under);
    if (DabObjGetType(contents) == DAB_T_STREAM)
      DabArrayPut(parts, 1, contents);
    DabDictPut(pageDict, atom("Contents"), parts);
  }
}

} // namespace

// Looks only at the length of the page's word list. A page that raises an engine error is answered
// like one without words.
bool PageHasText(DDDoc doc, int page)
{
  bool found = false;
  DURING
  DDWordFinder finder = DDDocCreateWordFinderUCS(doc, 0, 0, nullptr);
  DDWord* words = nullptr;
  int32_t count = 0;
  DDWordFinderAcquireWordList(finder, page, nullptr, &words, nullptr, nullptr, &count);
  found = count > 0;
  DDWordFinderReleaseWordList(finder, page);
  DDWordFinderDestroy(finder);
  HANDLER
  found = false;
  END_HANDLER
  return found;
}

// The engine draws the page inside the DURING block, then Tesseract works from the bitmap alone.
// image is declared outside the block because it carries the result across; if it is still null
// after an engine error or an empty crop box, the answer is -1. Zero means the page was processed
// but held no words.
int RecognizeToTextPage(DDDoc doc, int page, const std::string& languages,
                        const std::string& pdfBase)
{
  const std::string dataFolder = tessdataFolder();
  if (dataFolder.empty())
    return -1;
  PixRef image;
  DURING
  PageRef pageRef{DDDocAcquirePage(doc, page)};
  _t_DUFixedRect crop{};
  DDPageGetCropBox(pageRef.page, &crop);
  const double scale = kDpi / 72.0;
  // A 612 by 792 point page becomes 2550 by 3300 pixels, as 612 * 300 / 72 is 2550.
  const int width = static_cast<int>(
      std::lround(std::fabs(DUFixedToFloat(crop.right) - DUFixedToFloat(crop.left)) * scale));
  const int height = static_cast<int>(
      std::lround(std::fabs(DUFixedToFloat(crop.top) - DUFixedToFloat(crop.bottom)) * scale));
  if (width > 0 && height > 0) {
    _t_RipDeviceInfo device{};
    device.size = sizeof device;
    device.format = DD_RIP_FORMAT_BGR;
    device.width = width;
    device.height = height;
    device.antialiasText = device.antialiasGraphics = device.antialiasImages = 1;
    // Three bytes a pixel with no padding between rows, prefilled with white so that unpainted
    // areas look like paper.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 3, 255);
    const _t_DURealMatrix m = {static_cast<float>(scale), 0, 0, static_cast<float>(scale), 0, 0};
    DDPageDrawContentsToMemoryExV3(pageRef.page, &m, 0, nullptr, 0, &device, pixels.data(), nullptr,
                                   nullptr);
    image.pix = pixCreate(width, height, 32);
    pixSetResolution(image.pix, kDpi, kDpi);
    l_uint32* data = pixGetData(image.pix);
    const int wordsPerLine = pixGetWpl(image.pix);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const uint8_t* bgr = &pixels[(static_cast<size_t>(y) * width + x) * 3];
        // The buffer holds blue, green, red, while composeRGBPixel takes red first. At 32 bits a
        // pixel, one word of a Leptonica line is one pixel, hence the plain + x.
        composeRGBPixel(bgr[2], bgr[1], bgr[0], data + y * wordsPerLine + x);
      }
  }
  HANDLER
  END_HANDLER
  if (!image.pix)
    return -1;

  tesseract::TessBaseAPI api;
  if (api.Init(dataFolder.c_str(), installedLanguages(dataFolder, languages).c_str(),
               tesseract::OEM_LSTM_ONLY) != 0)
    return -1;
  tesseract::TessPDFRenderer renderer(pdfBase.c_str(), dataFolder.c_str(), true);
  if (!renderer.BeginDocument("")) {
    api.End();
    return -1;
  }
  const bool processed = api.ProcessPage(image.pix, 0, "", nullptr, 0, &renderer);
  renderer.EndDocument();
  int words = 0;
  if (processed) {
    // GetUTF8Text hands over an array the caller must delete[], and it has to be called before End
    // drops the results.
    std::unique_ptr<char[]> text(api.GetUTF8Text());
    if (text) {
      bool inWord = false;
      for (const char* c = text.get(); *c; ++c) {
        // A word counts where a non-space follows a space or the start of the text, so "ab  c"
        // counts at a and at c and gives 2.
        const bool space = std::strchr(" \t\r\n", *c) != nullptr;
        if (!space && !inWord)
          ++words;
        inWord = !space;
      }
    }
  }
  api.End();
  return processed ? words : -1;
}

bool GraftTextPages(const std::string& source,
                    const std::vector<std::pair<int, std::string>>& textPages,
                    const std::string& target)
{
  bool saved = false;
  DURING
  DocRef doc;
  DUPathName sourcePath = pathName(source);
  doc.doc = DDDocOpen(sourcePath, nullptr, nullptr, 1);
  DUFileSysReleasePath(nullptr, sourcePath);
  for (const auto& [index, textFile] : textPages) {
    DocRef textDoc;
    DUPathName textPath = pathName(textFile);
    textDoc.doc = DDDocOpen(textPath, nullptr, nullptr, 1);
    DUFileSysReleasePath(nullptr, textPath);
    graftOne(doc.doc, index, textDoc.doc);
  }
  DUPathName targetPath = pathName(target);
  DDDocSave(doc.doc, DD_SAVE_FULL | DD_SAVE_COPY, targetPath, nullptr, nullptr, nullptr);
  DUFileSysReleasePath(nullptr, targetPath);
  // Reached only when every graft and the save have returned; an error on one text page skips the
  // save for all.
  saved = true;
  HANDLER
  saved = false;
  END_HANDLER
  return saved;
}

} // namespace qrsk
