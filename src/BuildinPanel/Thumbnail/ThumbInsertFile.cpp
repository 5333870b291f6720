/*
 * Turns file paths into open source documents and feeds their pages into a target document.
 * GetFilesForInsertion asks the user for paths; RealInsert sends paths through
 * PrepareDocsForInsertion, where ConvertToPDF and CanInsert convert and vet them one by one. The
 * survivors are held in YSDocItem objects, which close their documents when destroyed. A single
 * direct source then goes to InsertPages, while several, or an insertion that is not direct, go to
 * the dialog procedure in gInsertDialog.
 */
#include "BuildinPanel/Thumbnail/ThumbInsertFile.h"

#include "BuildinPanel/Thumbnail/ThumbPageOper.h"
#include "BuildinPanel/Thumbnail/ThumbPanelRefresh.h"
#include "BuildinPanel/Thumbnail/YSInsertPagesWindowController.h"
#include "Common/AlertShortcuts.h"
#include "Common/CanonicalPath.h"
#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "Common/NSStringUtil.h"
#include "Common/StringConv.h"
#include "Common/YSLocalizedFormat.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVAppDialogs.h"
#include "DVAPI/DVConversion.h"
#include "DVAPI/DVCrypt.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocPerm.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/YuErrorMessage.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <cstddef>
#include <utility>

// A handler record begins with its file filter, so a handler serves as one.
static_assert(offsetof(_t_DVConversionHandlerCommon, title) ==
              offsetof(_t_DVFileFilterRec, filterDescription));
static_assert(offsetof(_t_DVConversionHandlerCommon, fileFilters) ==
              offsetof(_t_DVFileFilterRec, fileDescs));
static_assert(offsetof(_t_DVConversionHandlerCommon, numFileFilters) ==
              offsetof(_t_DVFileFilterRec, numFileDescs));
// The descriptions are read as an array through the other type, so without equal element sizes the
// second entry onwards would be misread.
static_assert(sizeof(_t_DVConversionFileFilter) == sizeof(_t_DVFileDescRec));

namespace {

void closeDoc(DDDoc doc)
{
  if (doc)
    CallInEngineFrame([doc] { DDDocClose(doc); });
}

void alertKey(const char* key)
{
  AVAlertNoteString(LocalizedString::Lookup(QLatin1String(key)));
}

struct FilterList {
  std::vector<_t_DVFileFilterRec*> filters;
};

// Stores the handler's own address: the collected filters are the handler records themselves, not
// copies, and are not freed here.
DUBool ConversionToPDFEnum(DVConversionToPDFHandler handler, void* clientData)
{
  static_cast<FilterList*>(clientData)
      ->filters.push_back(reinterpret_cast<_t_DVFileFilterRec*>(handler));
  return 1;
}

// The items are given up to the controller, so callers must not count on them afterwards.
// afterThisPage is passed on only without the settings; with them it is ignored.
int64_t runInsertDialog(DVDoc doc, YSDocItems& items, bool showSetting, int32_t afterThisPage)
{
  YSInsertPagesWindowController controller;
  DVAppBeginModal(nullptr);
  const int64_t result =
      showSetting ? controller.runModal(doc, true, true, std::move(items))
                  : controller.runModal(doc, true, false, std::move(items), afterThisPage);
  DVAppEndModal();
  return result;
}

YSInsertDialogRunner gInsertDialog = &runInsertDialog;

} // namespace

// Takes over pdDoc: from here on the destructor closes it.
YSDocItem::YSDocItem(DDDoc pdDoc, QString file, QString pdfFile)
    : pdDoc_(pdDoc), file_(std::move(file)), pdfFile_(std::move(pdfFile))
{}

YSDocItem::~YSDocItem()
{
  closeDoc(pdDoc_);
}

// The source is left with a null document, so only one of the two closes it. Otherwise a growing
// YSDocItems vector would close documents it still lists when it destroys the moved-from items.
YSDocItem::YSDocItem(YSDocItem&& other) noexcept
    : pdDoc_(std::exchange(other.pdDoc_, nullptr)), file_(std::move(other.file_)),
      pdfFile_(std::move(other.pdfFile_))
{}

YSDocItem& YSDocItem::operator=(YSDocItem&& other) noexcept
{
  if (this != &other) {
    setPdDoc(std::exchange(other.pdDoc_, nullptr));
    file_ = std::move(other.file_);
    pdfFile_ = std::move(other.pdfFile_);
  }
  return *this;
}

void YSDocItem::setPdDoc(DDDoc pdDoc)
{
  // Setting the same document again must do nothing, or it would be closed and its dead handle
  // kept.
  if (pdDoc == pdDoc_)
    return;
  closeDoc(pdDoc_);
  pdDoc_ = pdDoc;
}

int32_t GetAVFileFilter(_t_DVFileFilterRec** filters, int32_t capacity)
{
  FilterList list;
  DVConversionEnumToPDFConverters(&ConversionToPDFEnum, &list);
  const auto count = static_cast<int32_t>(list.filters.size());
  if (!filters)
    return count;
  // With five handlers, a capacity of 3 copies three and a negative capacity copies none.
  const int32_t copied = std::min(count, std::max(capacity, 0));
  for (int32_t i = 0; i < copied; ++i)
    filters[i] = list.filters[static_cast<std::size_t>(i)];
  return copied;
}

std::optional<QStringList> GetFilesForInsertion(DVDoc doc)
{
  // The first call counts and the second fills; the vector is then cut to what was really copied,
  // as each call enumerates the handlers anew.
  std::vector<_t_DVFileFilterRec*> filters(static_cast<std::size_t>(GetAVFileFilter(nullptr, 0)));
  filters.resize(static_cast<std::size_t>(
      GetAVFileFilter(filters.data(), static_cast<int32_t>(filters.size()))));
  // Stays empty without a target, which switches off the check against inserting a file into
  // itself. Both sides are compared in canonical form.
  const QString self = doc ? YuCanonicalPath(NSStringFromPDDoc(DVDocGetDDDoc(doc))) : QString();

  _t_DVOpenSaveDialogParams params{};
  params.size = sizeof params;
  params.flags = kDVOpenSaveAllowMultiple;
  params.fileFilters = filters.empty() ? nullptr : filters.data();
  params.numFileFilters = static_cast<uint16_t>(filters.size());
  // Asks again only when the target itself was the sole choice. Chosen along with a.pdf, it is
  // dropped with a notice and a.pdf is returned.
  for (;;) {
    DUFileSys fileSys = nullptr;
    DUPathName* names = nullptr;
    uint16_t count = 0;
    if (!HFT_AVAppOpenDialog(&params, &fileSys, &names, &count, nullptr))
      return std::nullopt;
    // The names are turned into strings first, because the paths and then their array are released
    // right after.
    QStringList chosen;
    for (uint16_t i = 0; i < count; ++i)
      chosen << NSStringFromASPath(fileSys, names[i]);
    for (uint16_t i = 0; i < count; ++i)
      DUFileSysReleasePath(fileSys, names[i]);
    if (names)
      DUfree(names);

    QStringList paths;
    bool again = false;
    for (const QString& path : chosen) {
      if (self.isEmpty() || YuCanonicalPath(path) != self) {
        paths << path;
      } else if (chosen.size() == 1) {
        alertKey("thumbnail_error_insertpages_insertself");
        again = true;
      } else {
        alertKey("thumbnail_error_insertpages_insertself_multi");
      }
    }
    if (!again)
      return paths;
  }
}

QString ConvertToPDF(const QString& path, DDDoc* outDoc)
{
  if (outDoc)
    *outDoc = nullptr;
  // A PDF is not opened here: outDoc stays null, and that tells CanInsert to open the path itself.
  if (IsPDFFile(path))
    return path;
  DDDoc converted = nullptr;
  uint16_t status = 0;
  const bool ran = CallInEngineFrame([&] {
    DUPathName name = ASPathNameFromString(path);
    // Releases the path name on failure too, then rethrows so that the engine frame still sees the
    // error and answers false.
    try {
      status = DVConversionConvertToPDF(0, name, DUGetDefaultFileSys(), &converted, nullptr);
    } catch (...) {
      DUFileSysReleasePath(nullptr, name);
      throw;
    }
    DUFileSysReleasePath(nullptr, name);
  });
  if (!ran || status != 1 || !converted) {
    // A document may have been handed out along with another status; nobody else would close it.
    if (converted && status != 1)
      closeDoc(converted);
    AVAlertNoteString(YSLocalizedFormat("error_open_file_failure", {path}));
    return QString();
  }
  // Must be read before the document is closed below.
  const QString pdfPath = NSStringFromPDDoc(converted);
  if (outDoc)
    *outDoc = converted;
  else
    closeDoc(converted);
  return pdfPath;
}

DUBool DefaultPDAuthSecureProcEx(DDDoc doc, void* clientData)
{
  return DVAuthOpen(doc, clientData);
}

DDDoc CanInsert(DVDoc target, const QString& pdfPath, DDDoc opened)
{
  const QString shown = pdfPath.isEmpty() && opened ? NSStringFromPDDoc(opened) : pdfPath;
  if (pdfPath.isEmpty() && !opened) {
    YuShowInsertError(shown, 0);
    return nullptr;
  }
  // Checked before the source is opened, so a target that refuses pages never leads to a password
  // prompt.
  if (!target || !DVDocPermRequest(target, DD_PERM_OBJ_PAGE, DD_PERM_OPR_INSERT)) {
    YuShowInsertError(shown, 0);
    return nullptr;
  }
  DDDoc source = opened;
  if (!source) {
    // The engine raises instead of answering no document: a file it cannot
    // open, or one whose password was not given.
    CallInEngineFrame([&] {
      DUPathName name = ASPathNameFromString(pdfPath);
      try {
        source = DDDocOpenEx(name, DUGetDefaultFileSys(), &DefaultPDAuthSecureProcEx, nullptr, 1);
      } catch (...) {
        DUFileSysReleasePath(nullptr, name);
        throw;
      }
      DUFileSysReleasePath(nullptr, name);
    });
    if (!source) {
      YuShowInsertError(shown, 1);
      return nullptr;
    }
  }
  enum class Verdict { Usable, XFA, Protected };
  // Starts as usable, so an engine error midway would leave it that way; the verdict counts only
  // together with ran.
  Verdict verdict = Verdict::Usable;
  const bool ran = CallInEngineFrame([&] {
    if (DDDocIsXFA(source)) {
      verdict = Verdict::XFA;
      return;
    }
    DUBool canDecrypt = 0;
    if (DDDocContainEncryptFileAttachments(source, &canDecrypt) && !canDecrypt)
      verdict = Verdict::Protected;
    else if (DDDocPermRequest(source, DD_PERM_OBJ_DOC, DD_PERM_OPR_EXTRACT_PAGES, nullptr) !=
             DD_PERM_REQUEST_GRANTED)
      verdict = Verdict::Protected;
  });
  if (ran && verdict == Verdict::Usable)
    return source;
  if (!ran)
    YuShowInsertError(shown, 0);
  else if (verdict == Verdict::XFA)
    alertKey("thumbnail_error_insertpages_insertxfa");
  else
    YuShowInsertError(shown, 1);
  // Closes only what this function opened; a document handed in still belongs to the caller.
  if (source != opened)
    closeDoc(source);
  return nullptr;
}

YSDocItems PrepareDocsForInsertion(DVDoc target, const QStringList& paths)
{
  YSDocItems items;
  for (const QString& path : paths) {
    DDDoc converted = nullptr;
    const QString pdfPath = ConvertToPDF(path, &converted);
    // A converted document without a path is still usable, so both must be missing before the file
    // is skipped; the user has been told by then.
    if (pdfPath.isEmpty() && !converted)
      continue;
    DDDoc source = CanInsert(target, pdfPath, converted);
    if (!source) {
      // CanInsert leaves a refused converted document open, so it is closed here. For a file that
      // was a PDF already this is null and does nothing.
      closeDoc(converted);
      continue;
    }
    // From here the item owns the document, whether it was converted or opened by CanInsert.
    items.emplace_back(source, path, pdfPath);
  }
  return items;
}

void RealInsert(const QStringList& paths, bool direct, int32_t page, bool after, DVDoc doc)
{
  if (!doc)
    doc = DVAppGetActiveDoc();
  const DVPageView view = doc ? DVDocGetPageView(doc) : nullptr;
  if (!view || DVPageViewGetPageNum(view) < 0)
    return;
  YSDocItems items = PrepareDocsForInsertion(doc, paths);
  if (direct) {
    // The position is the page to insert behind: before page 4 gives 3, and before page 0 gives
    // -1, the front of the document.
    const int32_t position = after ? page : page - 1;
    if (items.size() == 1) {
      // Only borrowed: items keeps the document open until this function returns. If the page
      // count cannot be read it stays 0, and InsertPages refuses.
      DDDoc source = items.front().pdDoc();
      int32_t pages = 0;
      CallInEngineFrame([&] { pages = DDDocGetNumPages(source); });
      InsertPages(doc, position, source, 0, pages);
    } else if (items.size() > 1) {
      RunInsertDialog(doc, items, false, position);
    }
  } else {
    // Opens also when no file survived the vetting, unlike the direct way, which then inserts
    // nothing.
    RunInsertDialog(doc, items, true, 0);
  }
  YuUpdateWithPageNumber(doc);
}

YSInsertDialogRunner SetInsertDialogRunner(YSInsertDialogRunner runner)
{
  const YSInsertDialogRunner previous = gInsertDialog;
  gInsertDialog = runner ? runner : &runInsertDialog;
  return previous;
}

int64_t RunInsertDialog(DVDoc doc, YSDocItems& items, bool showSetting, int32_t afterThisPage)
{
  return gInsertDialog(doc, items, showSetting, afterThisPage);
}
