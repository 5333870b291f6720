/*
 * Answers for the application's menu items whether they can run, whether they are marked, and what
 * they do. Revision and sharing items go through two function tables found by name: the enable
 * procedure looks a table up and keeps it, and the execute procedure uses only a kept table, so
 * enabling has to come first. Other items press toolbar buttons found by name, switch panels of
 * the active document, close and reopen a document's file, or open pages whose addresses come from
 * the info file.
 */
#include "CommandUI/YSAppMenuProcs.h"

#include "CommandUI/YSCommandTable.h"
#include "CommandUI/YSPortfolioPrintProcs.h"
#include "Common/AlertShortcuts.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "Common/YSInfoFile.h"
#include "Common/YSLocalizedFormat.h"
#include "Common/YuExternalOpen.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocImpl.h"
#include "DVAPI/DVDocMisc.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocState.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVDocumentRegistry.h"
#include "DVAPI/DVEmbedFileDoc.h"
#include "DVAPI/DVEmbedFilePath.h"
#include "DVAPI/DVPanelRegistry.h"
#include "Document/YSDoc.h"
#include "Document/YSDocProcs.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "PDF/DUOwned.h"
#include "PDF/NoThrow.h"
#include "ToolBar/DVToolBar.h"
#include "ToolBar/DVToolButton.h"

#include <folvane/du.h>
#include <folvane/hft.h>

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QUrl>

namespace {

using TruthEntry = DUBool (*)();
using RunEntry = void (*)();
using ShareEntry = void (*)(int32_t);

// A function table of an outside plug-in, kept once found and looked up
// again on every use until then.
class OutsideTable {
public:
  explicit OutsideTable(const char* name) : name_(name) {}
  HFT get()
  {
    // A failed lookup leaves the field null, so the next call tries again and a table served later
    // is still picked up.
    if (!table_)
      table_ = DUGetHFTByNameAndVersion(DUAtomFromString(name_), 1);
    return table_;
  }
  // Returns what get() kept and never starts a lookup itself.
  HFT found() const { return table_; }
  void forget() { table_ = nullptr; }

private:
  // Only the pointer is kept, so the name must outlive the object; the two tables below pass
  // string literals.
  const char* name_;
  HFT table_ = nullptr;
};

// Both tables pair an asking entry with the running entry after it. In the revision table 1 and 2
// serve opening and 3 and 4 saving; in the share table 1 and 2 serve the plain document and 3 and
// 4 the flatten command.
OutsideTable gRevisionHFT("YNOK:RevisionHFT");
OutsideTable gShareHFT("RARA:Share");

template <class Proc> Proc tableEntry(HFT table, uint32_t n)
{
  // Entries carry no type, so Proc has to match the function really stored at n; the compiler
  // cannot catch a wrong pairing.
  return table ? reinterpret_cast<Proc>(table[n]) : nullptr;
}

bool askTable(OutsideTable& table, uint32_t n)
{
  auto proc = tableEntry<TruthEntry>(table.get(), n);
  return proc && proc() != 0;
}

// Execute procedures use a table only once an enable procedure found it.
void runTable(const OutsideTable& table, uint32_t n)
{
  if (auto proc = tableEntry<RunEntry>(table.found(), n))
    proc();
}

void share(uint32_t n, int32_t how)
{
  // The number tells the outside procedure where to send: 0 is mail, 1 Messages, 2 AirDrop and 3
  // Notes.
  if (auto proc = tableEntry<ShareEntry>(gShareHFT.found(), n))
    proc(how);
}

_t_DVToolButton outsideButton(const char* name)
{
  // The button is searched for on every call and no pointer is kept, so the answer follows what
  // the toolbar holds at that moment.
  return DVToolBarGetButtonByName(DVAppGetToolBar(), DUAtomFromString(name));
}

void runOutsideButton(const char* name)
{
  if (_t_DVToolButton button = outsideButton(name))
    DVToolButtonExecute(button);
}

DVDoc registryCurrent()
{
  DVDocumentRegistry* registry = DVCurrentDocumentRegistry();
  return registry ? registry->currentDocument() : nullptr;
}

bool isModified(DVDoc doc)
{
  DVDocImpl* impl = DVDocToImpl(doc);
  return impl && impl->isModified();
}

// The document whose file revert reopens: the active portfolio when it has
// changes, else the active document; with none active, the registry's
// current one.
DVDoc revertTarget()
{
  DVDoc active = DVAppGetActiveDoc();
  if (!active)
    return YSPackageOrSelf(registryCurrent());
  DVDoc package = YSPackageOrSelf(active);
  // Example: with edits in a member only, the member is returned and the portfolio stays open;
  // with edits in both, the portfolio is returned and its file is the one reopened.
  return isModified(package) ? package : active;
}

} // namespace

bool SaveRevisionEnabled()
{
  return askTable(gRevisionHFT, 3);
}

void SaveRevisionExecute()
{
  runTable(gRevisionHFT, 4);
}

bool OpenRevisionEnabled()
{
  return askTable(gRevisionHFT, 1);
}

void OpenRevisionExecute()
{
  runTable(gRevisionHFT, 2);
}

bool CanRevertToLastSave()
{
  DVDoc active = DVAppGetActiveDoc();
  // The file and temporary checks below look at the enclosing portfolio, not at the member that is
  // active inside it.
  DVDocImpl* package = DVDocToImpl(YSPackageOrSelf(active ? active : registryCurrent()));
  if (!package)
    return false;
  // A temporary document has no file of its own to reopen, unless it came
  // from an attachment, which can be opened again.
  const bool attached = !package->attachContainerPath().isEmpty();
  if (package->isTemp() && !attached)
    return false;
  if (!attached && package->filePath().isEmpty())
    return false;
  // The second test catches a member that has changes while its portfolio reports none.
  return package->isModified() || isModified(active);
}

void RevertToLastSave()
{
  // The state is tested again here, so a call that does not come through an enabled menu item
  // still cannot close a document with nothing to revert.
  if (!CanRevertToLastSave())
    return;
  // The document whose file is reopened is the one closed, so a changed
  // portfolio never stays open beside its own reopened file.
  DVDoc doc = revertTarget();
  DVDocImpl* impl = DVDocToImpl(doc);
  const QString message = YSLocalizedFormat("confirm_revert", {impl->title()});
  // Only the answer 1 goes on to revert; any other answer returns before anything is closed.
  if (AVAlertString(2, message, YSLocalized("generic_revert"), YSLocalized("generic_cancel"),
                    QString(), 1) != 1)
    return;
  // The documents opened from inside it go without being asked.
  if (YSDocHooks::closeAllSubDocs)
    YSDocHooks::closeAllSubDocs(YSDoc::fromDVDoc(doc), true);
  // The view, the path and the embed path are all read before the close, because doc and impl must
  // not be used after it.
  _t_DVDocViewDef view{};
  DVDocGetViewDef(doc, &view);
  const QString path = impl->filePath();
  if (!impl->attachContainerPath().isEmpty()) {
    // Opened from an attachment: the attachment is opened again.
    _t_DVEmbedFilePath* embedPath = DVDocGetEmbedPath(doc);
    if (!DVDocClose(doc, 1)) {
      // This function owns the embed path, so it has to be freed when the close is refused as well
      // as after the reopening.
      DVFreeEmbedFilePath(embedPath);
      return;
    }
    DVDoc reopened = DVDocOpenFromEmbedPath(embedPath);
    DVFreeEmbedFilePath(embedPath);
    DVDocSetViewDef(reopened, &view);
    return;
  }
  // Reverting drops the changes: close without the save question.
  if (!DVDocClose(doc, 1))
    return;
  const DUOwnedPath file(ASPathNameFromString(path));
  DVDoc reopened = file ? DVDocOpenFromFile(file.get(), nullptr, nullptr) : nullptr;
  DVDocSetViewDef(reopened, &view);
}

bool CanMakePDFSearchableExecute()
{
  _t_DVToolButton button = outsideButton("MakePDFSearchable");
  // This command follows the button's own enabled state; reducing the file size and searching ask
  // only whether their button exists.
  return button && DVToolButtonIsEnabled(button);
}

void MakePDFSearchableExecute()
{
  runOutsideButton("MakePDFSearchable");
}

bool CanReduceFileSizeExecute()
{
  return true;
}

bool CanReduceFileSize()
{
  return outsideButton("ReduceFile") != nullptr;
}

bool CanShowSearch()
{
  return outsideButton("Search") != nullptr;
}

void ReduceFileSizeExecute()
{
  runOutsideButton("ReduceFile");
}

void ShowSearch()
{
  runOutsideButton("Search");
}

bool CanShowCheckSpelling()
{
  _t_DVToolButton button = outsideButton("Ynok:CheckSpelling");
  if (!button)
    return false;
  // The first item of the button's menu stands for the command, here and when executing. Acquiring
  // it takes a reference that the release below gives back.
  _t_DVMenuItem item = DVMenuAcquireMenuItemByIndex(DVToolButtonGetMenu(button), 0);
  const bool enabled = !item || DVMenuItemIsEnabled(item);
  DVMenuItemRelease(item);
  return enabled;
}

void ShowCheckSpelling()
{
  _t_DVToolButton button = outsideButton("Ynok:CheckSpelling");
  if (!button)
    return;
  _t_DVMenuItem item = DVMenuAcquireMenuItemByIndex(DVToolButtonGetMenu(button), 0);
  DVMenuItemExecute(item);
  DVMenuItemRelease(item);
}

bool CanShowDocumentProperties()
{
  // Unlike the panel commands, this one also accepts the registry's current document when no
  // document is active.
  return DVAppGetActiveDoc() || registryCurrent();
}

bool CanMailAsDocument()
{
  return askTable(gShareHFT, 1);
}

void MailAsDocument()
{
  share(2, 0);
}

bool CanMailAsFlatten()
{
  return askTable(gShareHFT, 3);
}

void MailAsFlatten()
{
  share(4, 0);
}

bool CanSendToMessages()
{
  // The same entry answers for mail, Messages, AirDrop and Notes, so these four items are enabled
  // or disabled together.
  return askTable(gShareHFT, 1);
}

void SendToMessages()
{
  share(2, 1);
}

bool CanSendToAirDrop()
{
  return askTable(gShareHFT, 1);
}

void SendToAirDrop()
{
  share(2, 2);
}

bool CanSendToNotes()
{
  return askTable(gShareHFT, 1);
}

void SendToNotes()
{
  share(2, 3);
}

bool navigationPanelEnabled(const QString& name)
{
  // A panel nobody registered would show nothing.
  return organizerPanelEnabled() &&
         DVFindNavigationPanelByName(DUAtomFromString(name.toUtf8().constData())) != nullptr;
}

bool navigationPanelMarked(const QString& name)
{
  return organizerPanelMarked(name);
}

void navigationPanelExecute(const QString& name)
{
  DVDoc doc = DVAppGetActiveDoc();
  if (!doc || name.isEmpty())
    return;
  // The UTF-8 bytes are a temporary that ends with this statement, so the atom has to be made
  // inside it.
  const DUAtom atom = DUAtomFromString(name.toUtf8().constData());
  // A visible panel gets 0 and a hidden one 1, so running the command twice brings back the first
  // state.
  DVDocShowNavigationPanel(doc, atom, DVDocIsPanelVisible(doc, atom) ? 0 : 1);
}

bool navigationPanelVisible(const QString&)
{
  return true;
}

bool organizerPanelVisible()
{
  return true;
}

bool CanOpenRecentDocument()
{
  return true;
}

bool organizerPanelEnabled()
{
  return DVAppGetActiveDoc() != nullptr;
}

bool organizerPanelMarked(const QString& name)
{
  DVDoc doc = DVAppGetActiveDoc();
  return doc && !name.isEmpty() &&
         DVDocIsPanelVisible(doc, DUAtomFromString(name.toUtf8().constData()));
}

void organizerPanelExecute(const QString& name)
{
  DVDoc doc = DVAppGetActiveDoc();
  // The last argument is fixed at 1, so choosing a panel that is already shown does not hide it,
  // unlike the navigation command.
  if (doc && !name.isEmpty())
    DVAppShowOrganizerPanel(doc, DUAtomFromString(name.toUtf8().constData()), 1);
}

QString HelpPagePath()
{
  return LocalizedString::ResourceFolder() + QStringLiteral("/help/index.html");
}

namespace {

constexpr const char* kHelpKey = "HelpURL";
constexpr const char* kPrivacyKey = "PrivacyURL";
constexpr const char* kProductInformationKey = "ProductInformationURL";
constexpr const char* kOnlineShopKey = "OnlineShopURL";
constexpr const char* kProductSupportKey = "ProductSupportURL";

QString productAddress(const char* key)
{
  // Callers take an empty string to mean that the build names no address.
  return YSInfoString(YSReadInfoFile(), key);
}

// A desktop with no program for web pages takes nothing; the user is told
// where the page is instead.
void sayNotOpened(const QString& where)
{
  AVAlertNoteString(YSLocalizedFormat("error_page_not_opened", {where}));
}

void openProductAddress(const char* key)
{
  const QString address = productAddress(key);
  // An empty address ends here silently; the note appears only when there was an address and
  // opening it failed.
  if (!address.isEmpty() && !YuOpenProductAddress(QUrl(address)))
    sayNotOpened(address);
}

void openShippedPage(const QString& path)
{
  // Native separators are used only for the text shown to the user; the opener gets the path
  // unchanged.
  if (!YuOpenShippedFile(path))
    sayNotOpened(QDir::toNativeSeparators(path));
}

} // namespace

bool CanShowHelp()
{
  // Either source is enough: a named address, or the shipped page present on disk as a regular
  // file.
  return !productAddress(kHelpKey).isEmpty() || QFileInfo(HelpPagePath()).isFile();
}

bool HasProductAddresses()
{
  // The help address is not counted here, since CanShowHelp answers for it.
  return HasPrivacyAddress() || HasProductInformationAddress() || HasOnlineShopAddress() ||
         HasProductSupportAddress();
}

bool HasPrivacyAddress()
{
  return !productAddress(kPrivacyKey).isEmpty();
}

bool HasProductInformationAddress()
{
  return !productAddress(kProductInformationKey).isEmpty();
}

bool HasOnlineShopAddress()
{
  return !productAddress(kOnlineShopKey).isEmpty();
}

bool HasProductSupportAddress()
{
  return !productAddress(kProductSupportKey).isEmpty();
}

void ShowHelpURL()
{
  // A named address wins over the shipped page. If opening it fails, the user is told the address
  // and the shipped page is not tried.
  if (!productAddress(kHelpKey).isEmpty())
    openProductAddress(kHelpKey);
  else
    openShippedPage(HelpPagePath());
}

void ShowOnlineDocumentation()
{
  openShippedPage(HelpPagePath());
}

void ShowPrivacy()
{
  openProductAddress(kPrivacyKey);
}

void ShowProductInformation()
{
  openProductAddress(kProductInformationKey);
}

void ShowOnlineShop()
{
  openProductAddress(kOnlineShopKey);
}

void ShowProductSupport()
{
  openProductAddress(kProductSupportKey);
}

void ForgetMenuOutsideTables()
{
  // Execute procedures do nothing after this until an enable procedure has found the tables again.
  gRevisionHFT.forget();
  gShareHFT.forget();
}
