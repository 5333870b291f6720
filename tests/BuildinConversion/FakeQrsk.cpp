/*
 * Implements the runtime's C functions so that each call appends its name to one shared log and
 * returns a result, which tests can set for start-up, recognition and conversion. Handles are
 * small heap objects: creating, opening or loading one raises a counter in the shared state, and
 * closing, freeing or inserting it lowers that counter, so a counter above zero after a run means
 * a handle was not given back. A page is numbered when loaded, looked up by that number when
 * recognised, and ends by being freed or inserted. Tests reset the state between runs, because it
 * lives as long as the process.
 */
#include "FakeQrsk.h"

#include <algorithm>
#include <filesystem>

struct RECDOC_S {
  int pages = 0;
};
// Number of the last page loaded from this file. It starts at 0 for each opened file, so page
// numbers restart with every open.
struct RECIMGFILE_S {
  int next = 0;
};
struct RECPAGE_S {
  int number = 0;
};

namespace fake_qrsk {

State& state()
{
  // Created on first use and shared by the functions below and the tests. There is no lock, so
  // calls must not come from several threads at once.
  static State s;
  return s;
}

void reset()
{
  // Clears the log, the set answers and the counters together. Handles still held by a caller are
  // not deleted, and closing one after a reset would take its counter to -1.
  state() = State();
}

int count(const std::string& name)
{
  return static_cast<int>(std::count(state().calls.begin(), state().calls.end(), name));
}

} // namespace fake_qrsk

namespace {

RECERR record(const char* name, RECERR result = REC_OK)
{
  // The name is logged whatever the result, so failed calls count too.
  fake_qrsk::state().calls.emplace_back(name);
  return result;
}

} // namespace

extern "C" {

RECERR kRecInitU8(const char*, const char*)
{
  return record("kRecInitU8", fake_qrsk::state().initResult);
}
RECERR RecInitPlusU8(const char*, const char*)
{
  return record("RecInitPlusU8", fake_qrsk::state().initPlusResult);
}
RECERR RecQuitPlus(void)
{
  return record("RecQuitPlus");
}
RECERR kRecQuit(void)
{
  return record("kRecQuit");
}
RECERR RecCreateDocU8(int, const char*, HDOC* phDoc, int)
{
  *phDoc = new RECDOC_S;
  ++fake_qrsk::state().liveDocs;
  return record("RecCreateDocU8");
}
RECERR RecCloseDoc(int, HDOC hDoc)
{
  delete hDoc;
  --fake_qrsk::state().liveDocs;
  return record("RecCloseDoc");
}
RECERR RecSetOutputFormatU8(int, const char*)
{
  return record("RecSetOutputFormatU8");
}
RECERR kRecSetIntSettingU8(int, const char*, int)
{
  return record("kRecSetIntSettingU8");
}
RECERR kRecOpenImgFileU8(const char* fileName, HIMGFILE* phFile, int, int)
{
  *phFile = new RECIMGFILE_S;
  ++fake_qrsk::state().liveFiles;
  fake_qrsk::state().imageFile = fileName;
  return record("kRecOpenImgFileU8");
}
RECERR kRecCloseImgFile(HIMGFILE hFile)
{
  delete hFile;
  --fake_qrsk::state().liveFiles;
  return record("kRecCloseImgFile");
}
RECERR kRecGetImgFilePageCount(HIMGFILE, int* pCount)
{
  *pCount = fake_qrsk::state().pageCount;
  return record("kRecGetImgFilePageCount");
}
// The number is raised before use, so the first page is 1, matching the 1-based keys of
// recognizeResults. Nothing compares it with pageCount: the caller has to stop at the count it was
// given.
RECERR kRecLoadImg(int, HIMGFILE hFile, HPAGE* phPage, int)
{
  *phPage = new RECPAGE_S{++hFile->next};
  ++fake_qrsk::state().loosePages;
  return record("kRecLoadImg");
}
RECERR kRecPreprocessImg(int, HPAGE)
{
  return record("kRecPreprocessImg");
}
RECERR kRecRecognizeU8(int, HPAGE hPage, const char*)
{
  const auto& results = fake_qrsk::state().recognizeResults;
  // Pages without an entry succeed. Using find keeps the lookup from adding entries to the map.
  const auto it = results.find(hPage->number);
  return record("kRecRecognizeU8", it == results.end() ? REC_OK : it->second);
}
RECERR kRecFreeImg(HPAGE hPage)
{
  delete hPage;
  --fake_qrsk::state().loosePages;
  return record("kRecFreeImg");
}
// Takes ownership of the page and deletes it. A caller that also freed it would delete it twice,
// so each loaded page needs either this call or kRecFreeImg, not both.
RECERR RecInsertPage(int, HDOC hDoc, HPAGE hPage, int)
{
  delete hPage;
  --fake_qrsk::state().loosePages;
  ++hDoc->pages;
  return record("RecInsertPage");
}
RECERR RecConvert2DocU8(int, HDOC, const char* outputFile)
{
  fake_qrsk::State& s = fake_qrsk::state();
  s.output = outputFile;
  // Only a successful conversion leaves a file. A failed copy is swallowed through the error code,
  // so no exception crosses the C interface and the call still reports success.
  if (s.convertResult == REC_OK) {
    std::error_code error;
    std::filesystem::copy_file(s.imageFile, outputFile,
                               std::filesystem::copy_options::overwrite_existing, error);
  }
  return record("RecConvert2DocU8", s.convertResult);
}

// The function's own name becomes the log entry, so an unexpected call shows up in the log as well
// as failing.
#define QRSK_FAKE_UNSUPPORTED(name, ...)                                                           \
  RECERR name(__VA_ARGS__)                                                                         \
  {                                                                                                \
    return record(#name, API_NOT_SUPPORTED_ERR);                                                   \
  }
// Present to satisfy the linker. The expected call list of a one-page conversion contains none of
// these.
QRSK_FAKE_UNSUPPORTED(kRecSetCodePageU8, int, const char*)
QRSK_FAKE_UNSUPPORTED(kRecSetRMTradeoff, int, int)
QRSK_FAKE_UNSUPPORTED(kRecSetDecompMethod, int, int)
QRSK_FAKE_UNSUPPORTED(kRecSetPageDescription, int, int)
QRSK_FAKE_UNSUPPORTED(kRecSetNongriddedTableDetect, int, int)
QRSK_FAKE_UNSUPPORTED(kRecSetCBProgMon, int, void*)
QRSK_FAKE_UNSUPPORTED(kRecGetImgInfo, int, HPAGE, int, void**)
QRSK_FAKE_UNSUPPORTED(kRecSaveImgFU8, int, const char*, int, HPAGE, int, int)
QRSK_FAKE_UNSUPPORTED(kRecCopyOCRZones, HPAGE, HPAGE)
QRSK_FAKE_UNSUPPORTED(kRecSetPreserveOriginalImg, int, int)
QRSK_FAKE_UNSUPPORTED(kRecSetSingleLanguageDetection, int, int)
QRSK_FAKE_UNSUPPORTED(kRecSetLanguages, int, const int*)
QRSK_FAKE_UNSUPPORTED(kRecLoadImgFU8, int, const char*, HPAGE*, int)
QRSK_FAKE_UNSUPPORTED(kRecSetCompressionLevel, int, int)
QRSK_FAKE_UNSUPPORTED(kRecSetRetainColor, int, int)
QRSK_FAKE_UNSUPPORTED(RecSetOutputLevel, int, int)
QRSK_FAKE_UNSUPPORTED(kRecConvertImg, int, HPAGE, HPAGE*, int)

} // extern "C"
