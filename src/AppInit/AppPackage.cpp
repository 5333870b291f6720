/*
 * Connects the portfolio code to callers that reach it through hooks, plain function pointers, a
 * query object or numbered table entries. AppInstallPackageProcs registers all of these, so it has
 * to run before such a caller needs an answer. The document functions turn a DVDoc handle into its
 * YSDoc, ask the portfolio functions and turn the result back into a handle, with null standing
 * for no document. The enumerations pass their state to captureless callbacks through a void
 * pointer.
 */
#include "AppInit/AppPackage.h"

#include "AppInit/YSDocCommands.h"
#include "BuildinAction/YSPackageQueries.h"
#include "BuildinPanel/Attachment/AttachTarget.h"
#include "BuildinPanel/Attachment/YSAttachItem.h"
#include "CommandUI/YSCombineCommands.h"
#include "CommandUI/YSPortfolioPrintProcs.h"
#include "Common/EngineFrame.h"
#include "Common/StringConv.h"
#include "DVAPI/DVDocHooks.h"
#include "DVAPI/DVDocView.h"
#include "DocInfo/YDocPropDocument.h"
#include "Document/YSDoc.h"
#include "Document/YSDocProcs.h"
#include "Document/YSDocumentController.h"
#include "HFT/HFTInit.h"
#include "PDF/DUOwned.h"
#include "Package/CAttachItem.h"
#include "Package/PackageAttachItems.h"
#include "Package/PackageEnum.h"
#include "Package/PackageExport.h"
#include "Package/PackageFiles.h"
#include "Package/PackageHistory.h"
#include "Package/PackageMemberDocs.h"
#include "Package/PackageObj.h"
#include "Package/PackageQuery.h"
#include "UIPortfolio/PortfolioAttachEntry.h"
#include "UIPortfolio/PortfolioCreate.h"
#include "UIPortfolio/PortfolioTabs.h"
#include "UIPortfolio/YSDocPortfolioViewController.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace {

std::string exportMember(YSDoc* doc, const CAttachItem& item)
{
  // The entry is a local built from the item, and its address is good only until this function
  // returns.
  const YSAttachItem entry = PortfolioAttachEntry(item);
  return ExportAttachItemToTempFile(doc, &entry).toStdString();
}

uint16_t visitAttachEntry(const CAttachItem& item, AttachItemProc visit, void* clientData)
{
  const YSAttachItem entry = PortfolioAttachEntry(item);
  return visit(&entry, clientData);
}

// The portfolio document of a portfolio's own tab.
DVDoc packageDocOf(DVDoc handle)
{
  YSDoc* doc = YSDoc::fromDVDoc(handle);
  // The handle comes back only when the lookup leads from the document to itself. A member, whose
  // lookup leads to its host, gives null.
  return doc && YuAVDocGetPackageDoc(doc) == doc ? handle : nullptr;
}

// The portfolio whose tab shows a member document.
DVDoc hostingPackageOf(DVDoc handle)
{
  YSDoc* doc = YSDoc::fromDVDoc(handle);
  // The membership test comes first because the lookup can also answer with the document itself,
  // as packageDocOf relies on. Without it a portfolio would be reported as its own host.
  YSDoc* host = YuAVDocIsInPackage(doc) ? YuAVDocGetPackageDoc(doc) : nullptr;
  return host ? host->dvDoc() : nullptr;
}

DVDoc handleOf(YSDoc* doc)
{
  return doc ? doc->dvDoc() : nullptr;
}

std::vector<YSPortfolioMember> portfolioMembers(DVDoc portfolio)
{
  std::vector<YSPortfolioMember> members;
  YSDoc* doc = YSDoc::fromDVDoc(portfolio);
  // An unknown handle or a view without an engine document yields an empty list.
  if (!doc || !doc->pdDoc())
    return members;
  EnumAllFileAttach(
      doc->pdDoc(),
      [](CAttachItem* item, void* data) -> uint16_t {
        // The callback owns each item it is handed. The unique_ptr frees it when the callback
        // ends, on every path, so nothing may keep a pointer to the item afterwards.
        std::unique_ptr<CAttachItem> owned(item);
        auto* out = static_cast<std::vector<YSPortfolioMember>*>(data);
        out->push_back({QString::fromStdString(owned->GetFilename()),
                        PortfolioMemberBytes(owned->GetFilespecCosObject())});
        return 1;
      },
      &members);
  return members;
}

// After an undo or redo the portfolio's tab reads its tree again.
void refreshPackageList(DVDoc handle)
{
  YSDoc* doc = YSDoc::fromDVDoc(handle);
  YSDocPortfolioViewController* tab = doc ? PortfolioTabs::shared().tabOf(doc) : nullptr;
  // The tab is reloaded only when the document it holds is this very one; a tab found for doc but
  // holding another document is left alone.
  if (tab && tab->GetDocument() == doc)
    tab->ReloadPackageItem();
}

// What the link actions ask about portfolios, answered by the open
// portfolio tabs and the members' temporary files.
class AppPackageQueries final : public YSPackageQueries {
public:
  DVDoc packageDoc(DVDoc doc) override { return DVDocGetPackageDoc(doc); }
  bool isInPackage(DVDoc doc) override { return DVDocIsInPackage(doc) != 0; }
  DabObj fileObject(DVDoc doc) override { return YuGetDocFSObj(YSDoc::fromDVDoc(doc)); }
  void showPackageObj(DVDoc package, DabObj fileSpec) override
  {
    // Without a tab for the portfolio the request is dropped silently.
    YSDoc* doc = YSDoc::fromDVDoc(package);
    if (YSDocPortfolioViewController* tab = doc ? PortfolioTabs::shared().tabOf(doc) : nullptr)
      tab->OpenAttachment(fileSpec);
  }
  void addObjFileNamePair(DabObj fileSpec, const QString& path) override
  {
    YuAddObjFileNamePair(fileSpec, path);
  }
  void removeObjFilePair(DabObj fileSpec, const QString& path) override
  {
    YuRemoveObjFilePair(fileSpec, path);
  }
};

} // namespace

DUBool OVCreatePortfolioFromFiles(const DUPathName* paths, int32_t count, DUPathName target)
{
  return YuCreatePortfolioFromFiles(paths, count, target) ? 1 : 0;
}

DUBool DVDocIsInPackage(DVDoc doc)
{
  return YuAVDocIsInPackage(YSDoc::fromDVDoc(doc)) ? 1 : 0;
}

DVDoc DVAppGetActivePackageDoc()
{
  return handleOf(YuGetActivePackageDoc());
}

uint32_t DVDocGetSelectedPackageItemCount(DVDoc doc)
{
  return YuGetSelectedAttachCount(YSDoc::fromDVDoc(doc));
}

_t_DVEmbedFilePath* DVDocGetNthSelectedPackageItemPath(DVDoc doc, uint32_t index)
{
  YSDoc* member = YSDoc::fromDVDoc(doc);
  // The index is looked up in the selection belonging to the document passed in, while the target
  // below is built from the portfolio that hosts it. A null document or an index without an item
  // falls through to the single null return.
  const CAttachItem* item = member ? YuGetSelectedAttachByIndex(member, index) : nullptr;
  YSDoc* portfolio = item ? YuAVDocGetPackageDoc(member) : nullptr;
  if (!portfolio)
    return nullptr;
  const YSAttachItem entry = PortfolioAttachEntry(*item);
  const std::optional<YSAttachTarget> target = ConstructAttachTarget(portfolio, &entry);
  return target ? GetEmbedFilePathFromTarget(&*target) : nullptr;
}

DVDoc DVDocGetPackageDoc(DVDoc doc)
{
  return handleOf(YuAVDocGetPackageDoc(YSDoc::fromDVDoc(doc)));
}

void PDDocEnumAllPackageItem(DDDoc doc, PDDocEnumPackageItemProc proc, void* clientData)
{
  if (!doc || !proc)
    return;
  // The callback is a captureless lambda, so it can see only what travels in this struct. It lives
  // on the stack, which suffices because it is used only while the enumeration runs.
  struct Walk {
    DDDoc doc;
    PDDocEnumPackageItemProc proc;
    void* clientData;
  } walk{doc, proc, clientData};
  EnumAllFileAttachItems(
      doc,
      [](const YSAttachItem* entry, void* data) -> uint16_t {
        const Walk& w = *static_cast<Walk*>(data);
        DDDoc member = ExportAttachItemToDoc(w.doc, entry);
        // A member that gives no engine document is skipped: returning 1, as after a handled
        // member, lets the walk go on to the next one.
        if (!member)
          return 1;
        const QByteArray& key = entry->key();
        // Declared outside the block so that the bytes outlive the engine text and stay valid
        // during the call to proc. With an empty key constData() still points to a terminated
        // empty string, so proc gets no null name.
        QByteArray name;
        if (!key.isEmpty()) {
          // The size is passed along with the key, so its length does not depend on a terminating
          // zero.
          DUOwnedText text(DUTextFromSizedDDText(key.constData(), int32_t(key.size())));
          name = NSStringFromASText(text.get()).toUtf8();
        }
        w.proc(entry->fileSpec(), name.constData(), member, w.clientData);
        // The export counted the document once for the walk: a shown member
        // stays with its viewer, one opened for the walk goes with its file.
        CallInEngineFrame([&] { DDDocClose(member); });
        return 1;
      },
      &walk);
}

// Registers the portfolio answers with the document, property, combine, print and command code,
// then fills the table entries. The lambdas capture nothing and look everything up from the handle
// at call time, so they hold no document that could close in between.
void AppInstallPackageProcs()
{
  SetPackageExportProc(&exportMember);
  SetPackageAttachItemProc(&visitAttachEntry);
  // The close prompt saves a shown member before its portfolio.
  YSDocHooks::attachDoc.install([](YSDoc* doc) { return YuAVDocGetAttachDoc(doc); });
  YSDocHooks::isInPackage.install([](YSDoc* doc) { return YuAVDocIsInPackage(doc); });
  DVDocHooks::activateInPackage.install([](DVDoc handle) {
    YSDoc* member = YSDoc::fromDVDoc(handle);
    YSDoc* host = YuAVDocIsInPackage(member) ? YuAVDocGetPackageDoc(member) : nullptr;
    YSDocPortfolioViewController* tab = host ? PortfolioTabs::shared().tabOf(host) : nullptr;
    // False means that the document is not shown in a portfolio tab and that nothing was
    // activated. On success the host's view is shown before its tab switches to the member.
    if (!tab)
      return false;
    host->show();
    tab->ShowPDFAttach(member);
    return true;
  });
  YSDocumentController::setPackageProcs(&packageDocOf, &hostingPackageOf);
  YDocPropHooks::inPackage.install([](DVDoc doc) { return DVDocIsInPackage(doc) != 0; });
  YSCombineHooks::portfolioMembers.install(&portfolioMembers);
  YSPortfolioPrintHooks::selectedPDFCount.install(
      [](DVDoc doc) { return YuGetSelectedPDFAttachCount(YSDoc::fromDVDoc(doc)); });
  YSPortfolioPrintHooks::hasPDFMember.install([](DDDoc doc) { return YuHasAttachPDFFile(doc); });
  // New Portfolio asks for the marked kind, which the tab's first load drops.
  YSDocCommands::setPortfolioMaker([](int32_t kind) { return YuCreatePortfolio(kind != 0); });
  SetPackageListRefreshProc(&refreshPackageList);
  // The setter receives a bare pointer, so the object has to outlive this call. Being static, it
  // is built once, and a repeated installation passes the same address.
  static AppPackageQueries queries;
  YSSetPackageQueries(&queries);

  // Each row binds a table and an entry number to a function, for example entry 1102 of ZodeDiva
  // to DVDocIsInPackage. The cast to void* drops the signature, so the compiler cannot notice when
  // a function changes its parameters while callers of that entry still use the old ones. Number
  // and signature therefore have to stay as the callers expect.
  const struct {
    HFTServedTable table;
    uint32_t entry;
    void* proc;
  } entries[] = {
      {HFTServedTable::ZodeDiva, 1102, reinterpret_cast<void*>(&DVDocIsInPackage)},
      {HFTServedTable::ZodeDiva, 1103, reinterpret_cast<void*>(&DVAppGetActivePackageDoc)},
      {HFTServedTable::ZodeDiva, 1104, reinterpret_cast<void*>(&DVDocGetSelectedPackageItemCount)},
      {HFTServedTable::ZodeDiva, 1105,
       reinterpret_cast<void*>(&DVDocGetNthSelectedPackageItemPath)},
      {HFTServedTable::ZodeDiva, 1121, reinterpret_cast<void*>(&DVDocGetPackageDoc)},
      {HFTServedTable::QuorelView, 26, reinterpret_cast<void*>(&OVCreatePortfolioFromFiles)},
      {HFTServedTable::QuorelView, 51, reinterpret_cast<void*>(&PDDocEnumAllPackageItem)},
  };
  for (const auto& e : entries)
    HFTInstallEntry(e.table, e.entry, e.proc);
}
