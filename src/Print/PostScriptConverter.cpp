#include "Print/PostScriptConverter.h"

#include "Common/LazyLibrary.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <ghostscript/iapi.h>
#include <ghostscript/ierrors.h>

#include <string>
#include <vector>

namespace {

constexpr const char* kLibrary = "libgs.so.10";

#define TESSARIN_GS_CALLS(X)                                                                       \
  X(gsapi_new_instance)                                                                            \
  X(gsapi_delete_instance)                                                                         \
  X(gsapi_set_stdio_with_handle)                                                                   \
  X(gsapi_set_arg_encoding)                                                                        \
  X(gsapi_init_with_args)                                                                          \
  X(gsapi_exit)

struct GhostscriptCalls {
#define TESSARIN_GS_MEMBER(name) decltype(&::name) name = nullptr;
  TESSARIN_GS_CALLS(TESSARIN_GS_MEMBER)
#undef TESSARIN_GS_MEMBER
};

const GhostscriptCalls* gsLoad()
{
  static const GhostscriptCalls* const loaded = []() -> const GhostscriptCalls* {
    static GhostscriptCalls calls;
    bool all = true;
#define TESSARIN_GS_RESOLVE(name) all = LazyLibraryResolve(kLibrary, #name, calls.name) && all;
    TESSARIN_GS_CALLS(TESSARIN_GS_RESOLVE)
#undef TESSARIN_GS_RESOLVE
    return all ? &calls : nullptr;
  }();
  return loaded;
}

int GSDLLCALL noInput(void*, char*, int)
{
  return 0;
}

// What the interpreter says is kept, a few kilobytes at most, for the
// failure text.
int GSDLLCALL capture(void* handle, const char* text, int length)
{
  auto* out = static_cast<std::string*>(handle);
  if (out->size() < 4096)
    out->append(text, static_cast<size_t>(std::min(length, 4096)));
  return length;
}

// poppler's converter keeps the text of every kind of font (Ghostscript's
// turns composite fonts into drawings without text).
bool popplerConvert(const QString& pdfPath, const QString& psPath, int languageLevel,
                    QString* failure)
{
  const QString program = QStandardPaths::findExecutable(QStringLiteral("pdftops"));
  if (program.isEmpty())
    return false;
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  // Arguments, never a shell: the names are passed as they are.
  p.start(program, {QStringLiteral("-q"), QStringLiteral("-origpagesizes"),
                    languageLevel >= 3 ? QStringLiteral("-level3") : QStringLiteral("-level2"),
                    pdfPath, psPath});
  if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    if (failure)
      *failure = QString::fromUtf8(p.readAll().left(4096)).trimmed();
    return false;
  }
  return true;
}

bool ghostscriptConvert(const QString& pdfPath, const QString& psPath, int languageLevel,
                        QString* failure)
{
  const GhostscriptCalls* gs = gsLoad();
  if (!gs)
    return false;
  void* instance = nullptr;
  if (gs->gsapi_new_instance(&instance, nullptr) < 0)
    return false;
  std::string said;
  gs->gsapi_set_stdio_with_handle(instance, noInput, capture, capture, &said);
  gs->gsapi_set_arg_encoding(instance, GS_ARG_ENCODING_UTF8);
  // The file names are arguments of their own: nothing in them is read as
  // an option, and SAFER keeps the interpreter to the two files.
  std::vector<std::string> args = {
      "tessarin",
      "-dSAFER",
      "-dBATCH",
      "-dNOPAUSE",
      "-dQUIET",
      "-sDEVICE=ps2write",
      languageLevel >= 3 ? "-dLanguageLevel=3" : "-dLanguageLevel=2",
      // A "%" in the output name would be read as a page-number template.
      "-sOutputFile=" + QFile::encodeName(psPath).replace("%", "%%").toStdString(),
      "-f" + QFile::encodeName(pdfPath).toStdString(),
  };
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(a.data());
  const int code = gs->gsapi_init_with_args(instance, int(argv.size()), argv.data());
  const int exitCode = gs->gsapi_exit(instance);
  gs->gsapi_delete_instance(instance);
  const bool ok = (code == 0 || code == gs_error_Quit) && exitCode == 0;
  if (!ok && failure)
    *failure = QString::fromUtf8(said.data(), qsizetype(said.size())).trimmed();
  return ok;
}

} // namespace

namespace PostScriptConverter {

bool Convert(const QString& pdfPath, const QString& psPath, int languageLevel, QString* failure)
{
  return popplerConvert(pdfPath, psPath, languageLevel, failure) ||
         ghostscriptConvert(pdfPath, psPath, languageLevel, failure);
}

} // namespace PostScriptConverter
