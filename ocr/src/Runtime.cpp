// The runtime's state: one session (kernel and document layer), its private
// folder, the Ghostscript interpreter of the session and the handles.
#include "Ghostscript.h"
#include "TextLayer.h"

#include <qrsk/qrsk.h>

#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

// The state of an opened input file. The session's files list owns it; pages only point to it.
struct RECIMGFILE_S {
  std::string path; // the private copy
  // -1 until the pages are first counted, which needs the interpreter.
  int pageCount = -1;
  // Starts at -1 so that the first "next page" load gives page 0.
  int lastLoaded = -1;
  DDDoc engineDoc = nullptr; // opened on first recognition
};

struct RECPAGE_S {
  HIMGFILE file = nullptr;
  int index = 0;        // 0-based page of the file
  // A path in the private folder; while it is empty, conversion takes the page without an added
  // text layer.
  std::string textPage; // the recognised text layer, when made
};

struct RECDOC_S {
  std::vector<std::unique_ptr<RECPAGE_S>> pages;
};

namespace {

namespace fs = std::filesystem;
using qrsk::PostScriptString;

// The interpreter may read or write only these names. A new file it should touch needs a name here
// and a permit argument in RecInitPlusU8.
constexpr const char* kInputName = "in.pdf";
constexpr const char* kGraftedName = "ocr.pdf";
constexpr const char* kOutputName = "out.pdf";
constexpr const char* kDefinitionName = "PDFA_def.ps";
constexpr const char* kProfileName = "srgb.icc";
constexpr int kPDFACompatibility = 8;

// The lists own the handles they hold. A page is either in loose or in one document's pages, so it
// is freed once.
struct Session {
  bool kernel = false;
  bool plus = false;
  std::string folder;
  std::string languages = "eng";
  int compatibility = 0;
  bool pdfOutput = false;
  qrsk::Ghostscript gs;
  std::vector<HIMGFILE> files;
  std::vector<HDOC> docs;
  std::vector<HPAGE> loose; // loaded, not inserted
};

Session& session()
{
  static Session s;
  return s;
}

// Gives a usable path only while the kernel is started, since folder is empty otherwise.
std::string inFolder(const char* name)
{
  return session().folder + "/" + name;
}

// Names Ghostscript's argument parser and page-device parameters would
// read as something other than a file: "%" formats a page number, "|" and
// "%pipe%" run commands, a leading "-" is an option.
bool safeForGhostscript(const std::string& folder)
{
  return !folder.empty() && folder[0] == '/' && folder.find_first_of("%|\n\r") == std::string::npos;
}

std::string makePrivateFolder()
{
  const char* base = std::getenv("TMPDIR");
  // With TMPDIR unset or empty the pattern is "/tmp/qrsk-XXXXXX". mkdtemp writes the chosen name
  // over the X's, hence the writable, null-terminated buffer.
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/qrsk-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) // 0700
    return std::string();
  return std::string(buffer.data());
}

bool copyFile(const std::string& from, const std::string& to)
{
  std::error_code error;
  // create_hard_link fails on an existing name, so an old file is removed first.
  fs::remove(to, error);
  // A link costs no copying, but both names then share one content. Where linking fails, as
  // between file systems, the file is copied.
  fs::create_hard_link(from, to, error);
  if (!error)
    return true;
  error.clear();
  return fs::copy_file(from, to, fs::copy_options::overwrite_existing, error) && !error;
}

void closeEngineDoc(HIMGFILE file)
{
  if (!file->engineDoc)
    return;
  // An exception from closing is swallowed, so that the caller's clean-up goes on and the handle
  // is cleared in either case.
  DURING
  DDDocClose(file->engineDoc);
  HANDLER
  END_HANDLER
  file->engineDoc = nullptr;
}

// Compares the pointers without reading through them, so a null or foreign handle is refused
// before it is used.
template <typename T> bool owned(const std::vector<T>& list, T item)
{
  for (T kept : list)
    if (kept == item)
      return true;
  return false;
}

template <typename T> void forget(std::vector<T>& list, T item)
{
  for (auto it = list.begin(); it != list.end(); ++it)
    if (*it == item) {
      list.erase(it);
      return;
    }
}

// Has the interpreter print the page count and reads it from the captured output: "12" and a line
// end give 12. The flush sends the number out before the program ends.
RECERR pageCountThroughGhostscript(HIMGFILE file)
{
  Session& s = session();
  const std::string program =
      PostScriptString(file->path) + " (r) file runpdfbegin pdfpagecount = flush runpdfend\n";
  if (!s.gs.run(program))
    return API_FILE_ERR;
  const std::string& output = s.gs.output();
  // Skips whatever was printed before the first digit.
  const size_t digits = output.find_first_of("0123456789");
  if (digits == std::string::npos)
    return API_FILE_ERR;
  file->pageCount = std::atoi(output.c_str() + digits);
  return REC_OK;
}

} // namespace

extern "C" {

RECERR kRecInitU8(const char* resourceFolder, const char* languages)
{
  Session& s = session();
  // Starting twice and a missing folder share this test; a running kernel is reported first.
  if (s.kernel || !resourceFolder)
    return s.kernel ? API_INIT_ERR : API_PARAMETER_ERR;
  const std::string folder = makePrivateFolder();
  if (folder.empty())
    return API_FILE_ERR;
  if (!safeForGhostscript(folder) ||
      !copyFile(std::string(resourceFolder) + "/" + kDefinitionName,
                folder + "/" + kDefinitionName) ||
      !copyFile(std::string(resourceFolder) + "/" + kProfileName, folder + "/" + kProfileName)) {
    // The session has not been changed yet, so removing the new folder undoes everything.
    std::error_code error;
    fs::remove_all(folder, error);
    return API_FILE_ERR;
  }
  s.folder = folder;
  s.languages = languages && *languages ? languages : "eng";
  // Settings of an earlier session must not carry over, as the Session object lives on after
  // kRecQuit.
  s.compatibility = 0;
  s.pdfOutput = false;
  s.kernel = true;
  return REC_OK;
}

RECERR RecInitPlusU8(const char*, const char*)
{
  Session& s = session();
  // The kernel comes first because the arguments below contain its private folder.
  if (!s.kernel || s.plus)
    return API_INIT_ERR;
  // Every name Ghostscript may touch is fixed and in the private folder.
  const std::vector<std::string> args = {
      "qrsk",
      "-q",
      "-dSAFER",
      "-dBATCH",
      "-dNOPAUSE",
      "-dNODISPLAY",
      "--permit-file-read=" + inFolder(kInputName),
      "--permit-file-read=" + inFolder(kGraftedName),
      "--permit-file-read=" + inFolder(kDefinitionName),
      "--permit-file-read=" + inFolder(kProfileName),
      "--permit-file-write=" + inFolder(kOutputName),
      "-sQRSKProfile=" + inFolder(kProfileName),
  };
  if (!s.gs.start(args))
    return API_INIT_ERR;
  s.plus = true;
  return REC_OK;
}

RECERR RecQuitPlus(void)
{
  Session& s = session();
  if (!s.plus)
    return API_INIT_ERR;
  // Deleting a document deletes the pages inserted into it; pages never inserted stay in loose for
  // kRecQuit.
  for (HDOC doc : s.docs)
    delete doc;
  s.docs.clear();
  s.gs.finish();
  s.plus = false;
  return REC_OK;
}

RECERR kRecQuit(void)
{
  Session& s = session();
  if (!s.kernel)
    return API_INIT_ERR;
  // The document layer goes first, which also ends the interpreter before the files it reads are
  // removed.
  if (s.plus)
    RecQuitPlus();
  for (HPAGE page : s.loose)
    delete page;
  s.loose.clear();
  for (HIMGFILE file : s.files) {
    // The engine's document is closed before its record is deleted and the folder goes.
    closeEngineDoc(file);
    delete file;
  }
  s.files.clear();
  std::error_code error;
  fs::remove_all(s.folder, error);
  s.folder.clear();
  s.kernel = false;
  return REC_OK;
}

RECERR RecCreateDocU8(int, const char*, HDOC* phDoc, int)
{
  Session& s = session();
  if (!phDoc)
    return API_PARAMETER_ERR;
  *phDoc = nullptr;
  if (!s.plus)
    return API_INIT_ERR;
  *phDoc = new RECDOC_S;
  s.docs.push_back(*phDoc);
  return REC_OK;
}

RECERR RecCloseDoc(int, HDOC hDoc)
{
  Session& s = session();
  if (!owned(s.docs, hDoc))
    return API_PARAMETER_ERR;
  // Taken off the list before it is deleted, so that RecQuitPlus does not delete it again.
  forget(s.docs, hDoc);
  delete hDoc;
  return REC_OK;
}

RECERR RecSetOutputFormatU8(int, const char* formatName)
{
  Session& s = session();
  if (!s.plus)
    return API_INIT_ERR;
  if (!formatName || std::strcmp(formatName, "Converters.Text.PDF") != 0)
    return API_PARAMETER_ERR;
  s.pdfOutput = true;
  return REC_OK;
}

RECERR kRecSetIntSettingU8(int, const char* setting, int value)
{
  Session& s = session();
  if (!s.kernel)
    return API_INIT_ERR;
  if (!setting || std::strcmp(setting, "Converters.Text.PDF.Compatibility") != 0)
    return API_PARAMETER_ERR;
  // Any value is stored; only RecConvert2DocU8 looks at it, so it can be set at any time before
  // the conversion.
  s.compatibility = value;
  return REC_OK;
}

RECERR kRecOpenImgFileU8(const char* fileName, HIMGFILE* phFile, int, int fileType)
{
  Session& s = session();
  if (!phFile)
    return API_PARAMETER_ERR;
  *phFile = nullptr;
  if (!s.kernel)
    return API_INIT_ERR;
  // One image file at a time: it has the one readable input name.
  if (!fileName || fileType != FF_PDF || !s.files.empty())
    return API_PARAMETER_ERR;
  // Until release the unique_ptr frees the record if the copy fails.
  auto file = std::make_unique<RECIMGFILE_S>();
  file->path = inFolder(kInputName);
  if (!copyFile(fileName, file->path))
    return API_FILE_ERR;
  *phFile = file.release();
  s.files.push_back(*phFile);
  return REC_OK;
}

RECERR kRecCloseImgFile(HIMGFILE hFile)
{
  Session& s = session();
  if (!owned(s.files, hFile))
    return API_PARAMETER_ERR;
  forget(s.files, hFile);
  // The engine has the private copy open, so it is closed before that file is removed.
  closeEngineDoc(hFile);
  std::error_code error;
  fs::remove(hFile->path, error);
  delete hFile;
  return REC_OK;
}

RECERR kRecGetImgFilePageCount(HIMGFILE hFile, int* pCount)
{
  Session& s = session();
  if (!pCount || !owned(s.files, hFile))
    return API_PARAMETER_ERR;
  // Counting runs a program in the interpreter, which RecInitPlusU8 starts.
  if (!s.plus)
    return API_INIT_ERR;
  if (hFile->pageCount < 0) {
    const RECERR error = pageCountThroughGhostscript(hFile);
    if (error != REC_OK)
      return error;
  }
  *pCount = hFile->pageCount;
  return REC_OK;
}

RECERR kRecLoadImg(int, HIMGFILE hFile, HPAGE* phPage, int iPage)
{
  Session& s = session();
  if (!phPage)
    return API_PARAMETER_ERR;
  *phPage = nullptr;
  if (!owned(s.files, hFile))
    return API_PARAMETER_ERR;
  // The count is wanted only for its side effect: it fills pageCount, which the range check below
  // reads.
  if (hFile->pageCount < 0) {
    int count = 0;
    const RECERR error = kRecGetImgFilePageCount(hFile, &count);
    if (error != REC_OK)
      return error;
  }
  // After page 4 was loaded, -1 gives page 5; in a file of 5 pages that is out of range and ends a
  // loop over the pages.
  const int index = iPage == -1 ? hFile->lastLoaded + 1 : iPage;
  if (index < 0 || index >= hFile->pageCount)
    return API_PARAMETER_ERR;
  // Loading only records file and index; no image is made here.
  auto page = std::make_unique<RECPAGE_S>();
  page->file = hFile;
  page->index = index;
  hFile->lastLoaded = index;
  *phPage = page.release();
  s.loose.push_back(*phPage);
  return REC_OK;
}

RECERR kRecPreprocessImg(int, HPAGE hPage)
{
  // There is nothing to prepare; the call just checks that the page is loaded and not yet
  // inserted.
  return owned(session().loose, hPage) ? REC_OK : API_PARAMETER_ERR;
}

RECERR kRecRecognizeU8(int, HPAGE hPage, const char*)
{
  Session& s = session();
  if (!owned(s.loose, hPage))
    return API_PARAMETER_ERR;
  HIMGFILE file = hPage->file;
  // Opened for the first page recognised and kept for the others, until the file is closed.
  if (!file->engineDoc) {
    DURING
    DUPathName path =
        DUFileSysCreatePathName(nullptr, DUAtomFromString("Cstring"), file->path.c_str(), nullptr);
    file->engineDoc = DDDocOpen(path, nullptr, nullptr, 1);
    DUFileSysReleasePath(nullptr, path);
    HANDLER
    file->engineDoc = nullptr;
    END_HANDLER
    if (!file->engineDoc)
      return API_FILE_ERR;
  }
  // Pages with text of their own keep it; scans get a text layer.
  if (qrsk::PageHasText(file->engineDoc, hPage->index))
    return REC_OK;
  // The index keeps the pages' files apart: page 3 gets the base "text-3" and its text layer is
  // expected in "text-3.pdf".
  const std::string base = inFolder("text-") + std::to_string(hPage->index);
  const int words = qrsk::RecognizeToTextPage(file->engineDoc, hPage->index, s.languages, base);
  // Both warnings leave textPage empty, so the page is converted as it stands.
  if (words < 0)
    return ZONE_SKIPPED_WARN;
  if (words == 0)
    return NO_TXT_WARN;
  hPage->textPage = base + ".pdf";
  return REC_OK;
}

RECERR kRecFreeImg(HPAGE hPage)
{
  Session& s = session();
  if (!owned(s.loose, hPage))
    return API_PARAMETER_ERR;
  forget(s.loose, hPage);
  delete hPage;
  return REC_OK;
}

RECERR RecInsertPage(int, HDOC hDoc, HPAGE hPage, int iPage)
{
  Session& s = session();
  if (!owned(s.docs, hDoc) || !owned(s.loose, hPage))
    return API_PARAMETER_ERR;
  const int count = static_cast<int>(hDoc->pages.size());
  // With 3 pages, 0 to 3 are accepted, and 3 appends just as -1 does.
  if (iPage != -1 && (iPage < 0 || iPage > count))
    return API_PARAMETER_ERR;
  // Ownership passes from loose to the document here; left in both, the page would be deleted
  // twice.
  forget(s.loose, hPage);
  auto at = iPage == -1 ? hDoc->pages.end() : hDoc->pages.begin() + iPage;
  hDoc->pages.insert(at, std::unique_ptr<RECPAGE_S>(hPage));
  return REC_OK;
}

RECERR RecConvert2DocU8(int, HDOC hDoc, const char* outputFile)
{
  Session& s = session();
  if (!owned(s.docs, hDoc) || !outputFile || hDoc->pages.empty())
    return API_PARAMETER_ERR;
  if (!s.plus)
    return API_INIT_ERR;
  // The conversion reads a single source, so the pages must come from one file that is still open.
  HIMGFILE file = hDoc->pages.front()->file;
  for (const auto& page : hDoc->pages)
    if (page->file != file || !owned(s.files, file))
      return API_PARAMETER_ERR;

  std::string source = file->path;
  std::vector<std::pair<int, std::string>> textPages;
  for (const auto& page : hDoc->pages)
    if (!page->textPage.empty())
      textPages.emplace_back(page->index, page->textPage);
  if (!textPages.empty()) {
    // The program below then reads this file in place of the input. It uses the same page numbers,
    // so grafting has to keep the input's page order.
    source = inFolder(kGraftedName);
    if (!qrsk::GraftTextPages(file->path, textPages, source))
      return API_CONVERT_ERR;
  }

  const std::string output = inFolder(kOutputName);
  std::error_code error;
  // An output left from before would otherwise pass the existence check after the run.
  fs::remove(output, error);
  // Images are kept lossless, so scanned pages keep their look; pages keep
  // the orientation they have, whatever way their text runs.
  std::string program = "<< /OutputDevice /pdfwrite /OutputFile " + PostScriptString(output) +
                        " /AutoRotatePages /None"
                        " /AutoFilterColorImages false /ColorImageFilter /FlateEncode"
                        " /AutoFilterGrayImages false /GrayImageFilter /FlateEncode";
  const bool pdfa = s.compatibility == kPDFACompatibility;
  if (pdfa)
    program += " /PDFA 2 /PDFACompatibilityPolicy 1 /ColorConversionStrategy /RGB";
  program += " >> setpagedevice\n";
  // The definition file writes into the PDF being made, so it runs once the device is set and
  // before any page.
  if (pdfa)
    program += PostScriptString(inFolder(kDefinitionName)) + " run\n";
  program += PostScriptString(source) + " (r) file runpdfbegin process_trailer_attrs\n";
  // Pages come out in the document's order, not the file's. Index 0 becomes "1 pdfgetpage", as the
  // interpreter counts from 1.
  for (const auto& page : hDoc->pages)
    program += std::to_string(page->index + 1) + " pdfgetpage pdfshowpage\n";
  program += "runpdfend\n";
  // The result is kept while the interpreter is closed. Another conversion or page count needs
  // RecQuitPlus and RecInitPlusU8 again.
  const bool ran = s.gs.run(program);
  // Closing the interpreter closes the device, which finishes the file.
  s.gs.finish();
  if (!ran || !fs::exists(output, error))
    return API_CONVERT_ERR;
  fs::remove(outputFile, error);
  error.clear();
  // Renaming fails when the target is on another file system; the file is then copied, and the
  // private one stays until a later conversion or kRecQuit removes it.
  fs::rename(output, outputFile, error);
  if (error) {
    error.clear();
    if (!fs::copy_file(output, outputFile, fs::copy_options::overwrite_existing, error) || error)
      return API_FILE_ERR;
  }
  return REC_OK;
}

// From here on the calls look at neither session nor arguments, so they answer the same before
// kRecInitU8.
RECERR kRecSetCodePageU8(int, const char*)
{
  return API_NOT_SUPPORTED_ERR;
}
RECERR kRecSetRMTradeoff(int, int)
{
  return API_NOT_SUPPORTED_ERR;
}
RECERR kRecSetDecompMethod(int, int)
{
  return API_NOT_SUPPORTED_ERR;
}
RECERR kRecSetPageDescription(int, int)
{
  return API_NOT_SUPPORTED_ERR;
}
RECERR kRecSetNongriddedTableDetect(int, int)
{
  return API_NOT_SUPPORTED_ERR;
}
RECERR kRecSetCBProgMon(int, void*)
{
  return API_NOT_SUPPORTED_ERR;
}
RECERR kRecGetImgInfo(int, HPAGE, int, void**)
{
  return API_NOT_SUPPORTED_ERR;
}
RECERR kRecSaveImgFU8(int, const char*, int, HPAGE, int, int)
{
  return API_NOT_SUPPORTED_ERR;
}
RECERR kRecCopyOCRZones(HPAGE, HPAGE)
{
  return API_NOT_SUPPORTED_ERR;
}
RECERR kRecSetPreserveOriginalImg(int, int)
{
  return API_NOT_SUPPORTED_ERR;
}
RECERR kRecSetSingleLanguageDetection(int, int)
{
  return API_NOT_SUPPORTED_ERR;
}
RECERR kRecSetLanguages(int, const int*)
{
  return API_NOT_SUPPORTED_ERR;
}
RECERR kRecLoadImgFU8(int, const char*, HPAGE*, int)
{
  return API_NOT_SUPPORTED_ERR;
}
RECERR kRecSetCompressionLevel(int, int)
{
  return API_NOT_SUPPORTED_ERR;
}
RECERR kRecSetRetainColor(int, int)
{
  return API_NOT_SUPPORTED_ERR;
}
RECERR RecSetOutputLevel(int, int)
{
  return API_NOT_SUPPORTED_ERR;
}
RECERR kRecConvertImg(int, HPAGE, HPAGE*, int)
{
  return API_NOT_SUPPORTED_ERR;
}

} // extern "C"
