/*
 * Carries out script requests on a whole document: saving, closing, mailing, printing and making a
 * print settings object. Saving passes through a chain of checks on rights, path, other open
 * documents and overwriting before SaveTo picks the viewer's or the engine's save. Closing is put
 * off through a heap record that CloseLater consumes. Mailing works on a temporary copy from
 * GetMailDocPath, guarded by MailCopy until the mail program has accepted it. Engine calls run in
 * frames, and their results start out as failure, so a broken frame reads as a refusal.
 */
#include "JavaScript/JSDocFile.h"

#include "Common/CanonicalPath.h"
#include "Common/EngineFrame.h"
#include "Common/PathUtil.h"
#include "DVAPI/DVAlert.h"
#include "DVAPI/DVDocMisc.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocSave.h"
#include "DVAPI/DVDocState.h"
#include "DVAPI/DVDocumentRegistry.h"
#include "DVAPI/DVRoutedCalls.h"
#include "DVAPI/IdleProc.h"
#include "JavaScript/JSCommon.h"
#include "JavaScript/JSDocMethod.h"
#include "JavaScript/JSDocSupport.h"
#include "JavaScript/JSFileUtil.h"
#include "PDF/DUOwned.h"

#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/hft.h>

#include <QString>

#include <strings.h>

#include <array>

namespace JSDocFile {

namespace {

using JSDocMethod::Args;
using JSDocMethod::Privileged;

// A privileged script gets a full save, any other an incremental one; SaveAsExecute adds the copy
// flag on top.
constexpr uint16_t kSavePrivileged = DD_SAVE_FULL;
constexpr uint16_t kSaveUnprivileged = DD_SAVE_FORCE_INCREMENTAL;
// The private record of a "printParams" object.
constexpr size_t kPrintParamsSize = 1216;

const ESHFTView& es()
{
  return *JSEngine();
}

// Whether the outside table lets a script outside the privileged events
// save; refused without the table.
bool OutsideTableAllowsSave(DDDoc doc)
{
  HFT table = nullptr;
  CallInEngineFrame(
      [&] { table = DUGetHFTByNameAndVersion(DUAtomFromString(kSaveCheckTable), 1); });
  // A missing table or an empty entry leaves check null, and allowed then keeps its 0. The same 0
  // remains if the check itself breaks off, so saving needs an explicit yes.
  const auto check = table ? reinterpret_cast<SaveCheckProc>(table[kSaveCheckEntry]) : nullptr;
  DUBool allowed = 0;
  if (check)
    CallInEngineFrame([&] { allowed = check(doc); });
  return allowed != 0;
}

// The platform path of a script's device-independent path text.
std::string PlatformPathOf(const std::string& text)
{
  // Remains empty when the engine makes no path or the frame breaks off; the caller takes that as
  // a failed call.
  std::string out;
  DUOwnedText di(DUTextFromEncoded(text.c_str(), 2));
  CallInEngineFrame([&] {
    const DUOwnedPath path(
        DUFileSysCreatePathName(nullptr, DUAtomFromString("DIPathWithASText"), di.get(), nullptr));
    if (path)
      out = ASPathNameToTString(nullptr, path.get());
  });
  return out;
}

bool EndsWithPdf(const std::string& path)
{
  // Only the last path component is tested, and case is ignored, so "/a/B.PDF" passes. The length
  // test keeps name + n - 4 inside the string; a file called just ".pdf" has length 4 and passes.
  const char* name = PathFindFileName(path.c_str());
  const size_t n = std::strlen(name);
  return n >= 4 && strcasecmp(name + n - 4, ".pdf") == 0;
}

std::string FolderOf(const std::string& path)
{
  // The slash is kept, so a file name can be appended directly: "/docs/a.pdf" gives "/docs/".
  // Without a slash the result is empty.
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Whether another open document was read from path: writing there would
// pull the file from under it.
bool IsOtherOpenDocument(DDDoc doc, const std::string& path)
{
  DVDocumentRegistry* registry = DVCurrentDocumentRegistry();
  if (!registry)
    return false;
  const QString target = QString::fromStdString(path);
  for (int32_t i = 0; i < registry->numDocs(); ++i) {
    DVDoc other = registry->documentAt(i);
    // The document being saved is left out of the comparison, since writing to its own file is
    // allowed.
    if (other && DVDocGetDDDoc(other) != doc && YuIsSamePath(registry->filePath(other), target))
      return true;
  }
  return false;
}

bool ConfirmOverwrite(const std::string& path)
{
  std::string text;
  // Only the first "%s" is replaced, and a translated text without one is shown as it is.
  GetLocalizedString("IDS_FILE_ALREADY_EXISTS", text);
  // Put in by hand: the path may hold "%".
  if (const size_t at = text.find("%s"); at != std::string::npos)
    text.replace(at, 2, path);
  return DVAlertConfirm(text.c_str()) != 0;
}

bool SaveTo(DDDoc doc, const std::string& path, uint16_t flags)
{
  bool ok = false;
  CallInEngineFrame([&] {
    const DUOwnedPath target(ASPathNameFromTString(path.c_str()));
    // A document with a viewer is saved through it and reports success by its return value. The
    // engine's save gives none, so ok is set after it returns and stays false if the frame breaks
    // off.
    if (DVDoc viewer = DVDocFromDDDoc(doc)) {
      _t_DDDocSaveParams params{};
      params.size = sizeof params;
      params.saveFlags = flags;
      params.newPath = target.get();
      params.fileSys = DUGetDefaultFileSys();
      ok = DVDocSaveToFile(viewer, &params) != 0;
    } else {
      DDDocSave(doc, flags, target.get(), DUGetDefaultFileSys(), nullptr, nullptr);
      ok = true;
    }
  });
  return ok;
}

// Allocated by CloseDocExecute and owned by CloseLater from the moment it is queued.
struct CloseRequest {
  DDDoc doc;
  uint16_t noSave;
};

// Runs once no modal window is open; a document closed meanwhile leaves
// nothing to do.
void CloseLater(void* data)
{
  // Copied and freed first, so the record is gone on each path, including the one where no viewer
  // is left.
  const CloseRequest request = *static_cast<CloseRequest*>(data);
  delete static_cast<CloseRequest*>(data);
  if (DVDoc viewer = DVDocFromDDDoc(request.doc))
    DVDocClose(viewer, request.noSave);
}

// The part after the last "\" or, without one, after the last "/".
std::string FileNameOf(const std::string& path)
{
  // A path with no separator, or one ending in it, gives an empty name, not the path itself.
  // Callers handle that: mailing reports an error and the copy's name falls back to "tmp".
  size_t cut = path.rfind('\\');
  if (cut == std::string::npos)
    cut = path.rfind('/');
  return cut == std::string::npos ? std::string() : path.substr(cut + 1);
}

// Drops the temporary copy when the call fails after making it.
class MailCopy {
public:
  MailCopy(std::string path, bool temporary) : path_(std::move(path)), temporary_(temporary) {}
  // Copying is ruled out because two owners would each delete the same file.
  MailCopy(const MailCopy&) = delete;
  MailCopy& operator=(const MailCopy&) = delete;
  ~MailCopy()
  {
    if (temporary_ && !kept_)
      DeleteFile(path_.c_str());
  }
  const std::string& path() const { return path_; }
  // The mail program reads it later.
  void keep() { kept_ = true; }

private:
  std::string path_;
  bool temporary_;
  bool kept_ = false;
};

} // namespace

JS_DOC_METHOD(SaveAsExecute)
{
  (void)result;
  DDDoc doc = JSDocOf(cx, object);
  if (!doc)
    return 0;
  // Rights come before the arguments are read. The outside table is asked only when the script is
  // not privileged, and its consent still leads to an incremental save.
  const bool privileged = JSDocMethod::CheckPrivileged(cx, object, Privileged::BCM);
  if (!privileged && !OutsideTableAllowsSave(doc))
    return 0;
  Args args;
  if (!args.read(cx, argc, argv, {"cPath", "cConvID", "cFS", "bCopy", "bPromptToOverwrite"}) ||
      args.count() < 1)
    return 0;
  const std::optional<std::string> text = args.toText(0);
  if (!text)
    return 0;
  // Joined before the engine sees it, which would take the working folder;
  // a document without a file has no folder to join to.
  const std::string joined =
      !text->empty() && (*text)[0] == '/' ? *text : FolderOf(PDDocGetPathName(doc)) + *text;
  // Only an absolute path goes on. With the document at "/docs/a.pdf", the argument "b.pdf" was
  // joined to "/docs/b.pdf"; with no folder it stays "b.pdf" and is refused here.
  if (joined.empty() || joined[0] != '/')
    return 0;
  const std::string path = PlatformPathOf(joined);
  if (path.empty())
    return 0;
  // Named arguments keep their places: absent ones are undefined.
  if (!args.isUndefined(2) && JSValueToPDFText(cx, args.at(2)) == "CHTTP")
    return 0;
  // The folder is not created: it has to exist already.
  if (!EndsWithPdf(path) || !PathFileExists(FolderOf(path).c_str()))
    return 0;
  const bool copy = !args.isUndefined(3) && args.toBool(3).value_or(false);
  const bool prompt = !args.isUndefined(4) && args.toBool(4).value_or(false);
  if (IsOtherOpenDocument(doc, path))
    return 0;
  if (PathFileExists(path.c_str())) {
    // Writing over a file other than the document's own is always asked.
    const bool own =
        YuIsSamePath(QString::fromStdString(PDDocGetPathName(doc)), QString::fromStdString(path));
    // The document's own file is overwritten without a question unless the script asks for the
    // prompt; another existing file brings the question up in any case. Declining returns 1,
    // because the user's no is not a script error.
    if ((prompt || !own) && !ConfirmOverwrite(path))
      return 1;
  }
  uint16_t flags = privileged ? kSavePrivileged : kSaveUnprivileged;
  if (copy)
    flags |= DD_SAVE_COPY;
  return SaveTo(doc, path, flags) ? 1 : 0;
}

JS_DOC_METHOD(CloseDocExecute)
{
  (void)result;
  Args args;
  if (!args.read(cx, argc, argv, {"bNoSave"})) {
    ReportErrNumber(cx, 1, "IDS_DOC_JSMSG_INVALIDARGTYPE");
    return 0;
  }
  const bool noSave = args.count() >= 1 && args.toBool(0).value_or(false);
  DDDoc doc = JSDocOf(cx, object);
  if (!doc) {
    ReportErrNumber(cx, 2, "IDS_DOC_JSMSG_NOTGETDOC");
    return 0;
  }
  // Tested now so that the script sees the failure at once. CloseLater looks the viewer up again,
  // since it may be gone by then.
  DVDoc viewer = DVDocFromDDDoc(doc);
  if (!viewer || DVDocIsExternal(viewer))
    return 0;
  // Closed later: the running script still works on the document.
  YuDelayExecute(&CloseLater, new CloseRequest{doc, uint16_t(noSave ? 1 : 0)});
  // Says that the close has been queued, not that it has happened.
  return 1;
}

JS_DOC_METHOD(MailDocExecute)
{
  (void)result;
  Args args;
  if (!args.read(cx, argc, argv, {"bUI", "cTo", "cCc", "cBcc", "cSubject", "cMsg"})) {
    ReportErrNumber(cx, 1, "IDS_DOC_JSMSG_INVALIDARGTYPE");
    return 0;
  }
  DDDoc doc = JSDocOf(cx, object);
  if (!doc) {
    ReportErrNumber(cx, 2, "IDS_DOC_JSMSG_NOTGETDOC");
    return 0;
  }
  bool temporary = false;
  MailCopy attachment(GetMailDocPath(doc, &temporary), temporary);
  std::string name = FileNameOf(attachment.path());
  if (attachment.path().empty() || name.empty()) {
    ReportErrNumber(cx, 6, "IDS_DOC_JSMSG_INVALIDGETERROR");
    return 0;
  }
  // Case counts in this test, so "A.PDF" becomes "A.PDF.pdf". The name serves as the default
  // subject below; the attachment's path is not changed.
  if (name.size() < 4 || name.compare(name.size() - 4, 4, ".pdf") != 0)
    name += ".pdf";
  const auto present = [&](int32_t i) { return !args.isUndefined(i); };
  // The dialog is the default, also when bUI is present but cannot be read as a boolean.
  const bool ui = present(0) ? args.toBool(0).value_or(true) : true;
  // Without the dialog nobody can fill in a recipient, so at least two arguments are required and
  // a cTo that is given has to be readable as text.
  if (!ui) {
    if (args.count() < 2) {
      ReportErrNumber(cx, 4, "IDS_DOC_JSMSG_NUMBEROFARGSERROR");
      return 0;
    }
    if (present(1) && !args.toText(1)) {
      ReportErrNumber(cx, 1, "IDS_DOC_JSMSG_INVALIDARGTYPE");
      return 0;
    }
  }
  // An absent or unreadable argument becomes an empty string, so the optional fields never fail
  // the call.
  const auto text = [&](int32_t i) {
    return present(i) ? args.toText(i).value_or(std::string()) : std::string();
  };
  tagMAIL_OPTIONS mail;
  mail.attachmentPath = attachment.path();
  mail.to = text(1);
  mail.cc = text(2);
  mail.bcc = text(3);
  mail.subject = text(4);
  if (mail.subject.empty())
    mail.subject = name;
  mail.message = text(5);
  if (!MacMailTo(mail)) {
    ReportErrNumber(cx, 12, "IDS_FORM_JSMSG_RAISEERROR");
    return 0;
  }
  // Reached only after the mail call succeeds; from here on the destructor leaves the file in
  // place.
  attachment.keep();
  return 1;
}

JS_DOC_METHOD(PrintExecute)
{
  (void)result;
  DDDoc doc = JSDocOf(cx, object);
  DVDoc viewer = doc ? DVDocFromDDDoc(doc) : nullptr;
  if (!viewer)
    return 0;
  // Either of the two permissions is enough; the second is requested only when the first is
  // refused.
  if (!JSDocMethod::PermRequest(doc, 1, 10) && !JSDocMethod::PermRequest(doc, 1, 11))
    return 0;
  Args args;
  if (!args.read(cx, argc, argv,
                 {"bUI", "nStart", "nEnd", "bSilent", "bShrinkToFit", "bPrintAsImage", "bReverse",
                  "bAnnotations", "printParams"}))
    return 0;
  // bUI and the range never reach the print: the document's interactive
  // print always shows its dialog, so no script prints unseen.
  int32_t start = 0;
  int32_t end = 0;
  // Serves as a check: a range that does not fit the page count fails the call before any dialog
  // appears.
  if (!JSDocMethod::StandardPageRange(args, JSDocMethod::PageCount(doc), &start, &end, 1))
    return 0;
  HFT_AVDocDoPrint(viewer);
  return 1;
}

JS_DOC_METHOD(GetPrintParamsExecute)
{
  (void)object, (void)argc, (void)argv;
  // A new object starts from a record filled with zeros. Being static, the buffer stays valid
  // after the call returns.
  static const std::array<unsigned char, kPrintParamsSize> zero{};
  const ESObject params =
      es().createObject(cx, DUAtomFromString("printParams"), nullptr, 0, zero.data());
  if (!params)
    return 0;
  *result = es().objectValue(params);
  return 1;
}

} // namespace JSDocFile

std::string GetMailDocPath(DDDoc doc, bool* madeCopy)
{
  *madeCopy = false;
  const std::string name = JSDocFile::FileNameOf(PDDocGetPathName(doc));
  // Cuts at the last dot: "a.b.pdf" gives "a.b". A name without a dot is kept whole, because
  // substr then runs to the end, and ".pdf" gives an empty base, which becomes "tmp".
  std::string base = name.substr(0, name.rfind('.'));
  if (base.empty())
    base = "tmp";
  const std::string target = GenerateTempFileName(base.c_str(), ".pdf");
  if (target.empty())
    return std::string();
  const bool copied = CallInEngineFrame([&] {
    const DUOwnedPath path(ASPathNameFromTString(target.c_str()));
    _t_DDDocCopyParams params{};
    params.size = sizeof params;
    params.newPath = path.get();
    params.saveChanges = 1;
    DDDocCopyToFile(doc, &params);
  });
  // A copy that broke off may have left a partial file, so it is deleted and *madeCopy stays
  // false.
  if (!copied) {
    DeleteFile(target.c_str());
    return std::string();
  }
  *madeCopy = true;
  return target;
}
