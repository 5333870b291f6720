// The runtime the program links: each call passes to the implementation
// (libqrsk_runtime.so beside this library), which is loaded on the first
// call. Ghostscript, Tesseract and what they link load with it, so that
// a launch that converts nothing does not pay for them. Without the
// implementation every call answers API_INIT_ERR.
#include <qrsk/qrsk.h>

#include <dlfcn.h>

#include <cstdio>
#include <mutex>
#include <string>

namespace {

// Gives the handle of the implementation, or null when it could not be loaded. The handle is never
// closed, because the forwarding functions keep pointers into the library.
void* runtime()
{
  static void* handle = nullptr;
  static std::once_flag once;
  // Callers on other threads wait here until the first has finished loading. An early return
  // counts as done too, so a failed load is not tried again and its message is printed once.
  std::call_once(once, [] {
    Dl_info info{};
    // Asks the dynamic linker which file holds this very function; that gives the folder to look
    // in, whatever the working directory or search path.
    if (!dladdr(reinterpret_cast<void*>(&runtime), &info) || !info.dli_fname)
      return;
    std::string path = info.dli_fname;
    // For "/usr/lib/a.so" the last slash is at 8, so the first 9 characters, "/usr/lib/", are
    // kept. Without a slash npos + 1 wraps to 0 and the bare name is left.
    path = path.substr(0, path.rfind('/') + 1) + "libqrsk_runtime.so";
    // RTLD_NOW makes an unresolved function fail here, not in the middle of a later call.
    // RTLD_LOCAL keeps the implementation's names, which equal the forwarders' own, out of the
    // global scope; dlsym on the handle still finds them.
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
      std::fprintf(stderr, "qrsk: %s\n", dlerror());
  });
  return handle;
}

// Null stands both for a library that did not load and for a name it does not export; the
// forwarders treat the two alike.
void* entry(const char* name)
{
  void* handle = runtime();
  return handle ? dlsym(handle, name) : nullptr;
}

} // namespace

// One row per call: its name, its parameter list and the arguments to pass on. The inner
// parentheses keep the commas of a list from splitting it into several macro arguments. A row has
// to agree with the declaration in qrsk.h, and a call added there needs a row here to be
// forwarded.
#define QRSK_CALLS(X)                                                                              \
  X(kRecInitU8, (const char* a, const char* b), (a, b))                                            \
  X(RecInitPlusU8, (const char* a, const char* b), (a, b))                                         \
  X(RecQuitPlus, (void), ())                                                                       \
  X(kRecQuit, (void), ())                                                                          \
  X(RecCreateDocU8, (int a, const char* b, HDOC* c, int d), (a, b, c, d))                          \
  X(RecCloseDoc, (int a, HDOC b), (a, b))                                                          \
  X(RecSetOutputFormatU8, (int a, const char* b), (a, b))                                          \
  X(kRecSetIntSettingU8, (int a, const char* b, int c), (a, b, c))                                 \
  X(kRecOpenImgFileU8, (const char* a, HIMGFILE* b, int c, int d), (a, b, c, d))                   \
  X(kRecCloseImgFile, (HIMGFILE a), (a))                                                           \
  X(kRecGetImgFilePageCount, (HIMGFILE a, int* b), (a, b))                                         \
  X(kRecLoadImg, (int a, HIMGFILE b, HPAGE* c, int d), (a, b, c, d))                               \
  X(kRecPreprocessImg, (int a, HPAGE b), (a, b))                                                   \
  X(kRecRecognizeU8, (int a, HPAGE b, const char* c), (a, b, c))                                   \
  X(kRecFreeImg, (HPAGE a), (a))                                                                   \
  X(RecInsertPage, (int a, HDOC b, HPAGE c, int d), (a, b, c, d))                                  \
  X(RecConvert2DocU8, (int a, HDOC b, const char* c), (a, b, c))                                   \
  X(kRecSetCodePageU8, (int a, const char* b), (a, b))                                             \
  X(kRecSetRMTradeoff, (int a, int b), (a, b))                                                     \
  X(kRecSetDecompMethod, (int a, int b), (a, b))                                                   \
  X(kRecSetPageDescription, (int a, int b), (a, b))                                                \
  X(kRecSetNongriddedTableDetect, (int a, int b), (a, b))                                          \
  X(kRecSetCBProgMon, (int a, void* b), (a, b))                                                    \
  X(kRecGetImgInfo, (int a, HPAGE b, int c, void** d), (a, b, c, d))                               \
  X(kRecSaveImgFU8, (int a, const char* b, int c, HPAGE d, int e, int f), (a, b, c, d, e, f))      \
  X(kRecCopyOCRZones, (HPAGE a, HPAGE b), (a, b))                                                  \
  X(kRecSetPreserveOriginalImg, (int a, int b), (a, b))                                            \
  X(kRecSetSingleLanguageDetection, (int a, int b), (a, b))                                        \
  X(kRecSetLanguages, (int a, const int* b), (a, b))                                               \
  X(kRecLoadImgFU8, (int a, const char* b, HPAGE* c, int d), (a, b, c, d))                         \
  X(kRecSetCompressionLevel, (int a, int b), (a, b))                                               \
  X(kRecSetRetainColor, (int a, int b), (a, b))                                                    \
  X(RecSetOutputLevel, (int a, int b), (a, b))                                                     \
  X(kRecConvertImg, (int a, HPAGE b, HPAGE* c, int d), (a, b, c, d))

// Defines one forwarding function. The row for kRecFreeImg, for example, becomes a function taking
// HPAGE a that looks up "kRecFreeImg" and returns proc(a). The static pointer is looked up on the
// function's first call and kept, a null one included. Proc is built from the same parameter list,
// so pointer and function cannot differ in type.
#define QRSK_FORWARD(name, params, args)                                                           \
  RECERR name params                                                                               \
  {                                                                                                \
    using Proc = RECERR(*) params;                                                                 \
    static const Proc proc = reinterpret_cast<Proc>(entry(#name));                                 \
    return proc ? proc args : API_INIT_ERR;                                                        \
  }

extern "C" {
QRSK_CALLS(QRSK_FORWARD)
}
