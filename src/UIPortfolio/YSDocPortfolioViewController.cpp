/*
 * Builds, refreshes and closes the tab of a portfolio document: a vertical splitter with the
 * navigator first and the content pane second. loadView reads the package information, fills the
 * node tree in mData_ from the engine, makes the navigator on top of it and opens the initial
 * member ahead; the first viewDidAppear then chooses the view type and shows that content. While
 * the tab lives, a save of the portfolio rebuilds the tree and a change to the shown member's
 * first page renews its thumbnail. closeTab, reached from onClose or the destructor, stops the
 * notifications before it empties the pane and cleans up the tree.
 */
#include "UIPortfolio/YSDocPortfolioViewController.h"

#include "Common/EngineFrame.h"
#include "Common/TString.h"
#include "Common/YuAnnot.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/YSDVPrefs.h"
#include "Document/YSDoc.h"
#include "Document/YSDocumentController.h"
#include "Notification/YSDocChanges.h"
#include "PDF/DUOwned.h"
#include "Package/PackageData.h"
#include "Package/PackageEnum.h"
#include "Package/PackageKeys.h"
#include "Package/PackageMemberDocs.h"
#include "Package/PackageObj.h"
#include "UIPortfolio/PortfolioTabs.h"
#include "UIPortfolio/PortfolioViews.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/hft.h>
#include <folvane/notify.h>

#include <QKeyEvent>
#include <QSplitter>
#include <QVBoxLayout>

#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

// The tab's root view tells the controller when it appears.
class PortfolioRootView : public QWidget {
public:
  explicit PortfolioRootView(YSDocPortfolioViewController* controller) : controller_(controller) {}

protected:
  void showEvent(QShowEvent* event) override
  {
    QWidget::showEvent(event);
    if (controller_)
      controller_->viewDidAppear();
  }
  void resizeEvent(QResizeEvent* event) override
  {
    QWidget::resizeEvent(event);
    if (controller_)
      controller_->splitViewDidLayout();
  }

private:
  // Qt clears this when the controller is deleted, so show and resize events that come later are
  // ignored.
  QPointer<YSDocPortfolioViewController> controller_;
};

// A member's thumbnail shows its first page: only changes of page 0 and
// saves concern the navigator.
void showChange(YSDocPortfolioViewController* controller, const YSDocChange& change)
{
  // The flags are bits and the save bit is tested first, so a change carrying both save and
  // annotation bits is reported only as a save.
  if (change.flags & kYSDocDidSave)
    controller->OnPDDocDidSave(change.doc);
  else if ((change.flags & (kYSDocAnnots | kYSDocPageContents)) && change.firstPage == 0)
    controller->OnPDDocDidChange(change.doc);
}

// The first letter of a name object, or 0.
char nameInitial(DabObj obj)
{
  if (DabObjGetType(obj) != DAB_T_NAME)
    return 0;
  const char* text = DUAtomGetString(DabNameValue(obj));
  return text ? text[0] : 0;
}

// A member's folder from "<n>" in its key: the digits after the first "<",
// when the first ">" lies at least two characters after it; -1 otherwise.
int32_t folderIDOfKeyText(const std::string& text)
{
  // For "<12>a.pdf" the brackets are at 0 and 3, which passes the distance test, and the result is
  // 12. "<>a.pdf" has them at 0 and 1 and gives -1. "<x>" passes but has no digits, so strtol
  // yields 0.
  const char* open = std::strchr(text.c_str(), '<');
  const char* close = std::strchr(text.c_str(), '>');
  if (!open || !close || close < open + 2)
    return -1;
  return int32_t(std::strtol(open + 1, nullptr, 10));
}

std::string keyText(const CAttachItem& item)
{
  const std::string& key = item.GetKey();
  if (key.empty())
    return {};
  std::string text;
  CallInEngineFrame([&] {
    // The length is passed along because a PDF text string may be UTF-16 and contain zero bytes.
    // If the engine raises an error, text stays empty and the member gets folder -1.
    DUOwnedText owned(DUTextFromSizedDDText(key.data(), int32_t(key.size())));
    text = ASTextGetTString(owned.get());
  });
  return text;
}

// Takes ownership of the item: the node created here deletes it.
uint16_t addFolderProc(CFolderItem* item, int32_t parentID, void* clientData)
{
  auto node = std::make_shared<PackageNode>(std::unique_ptr<CFolderItem>(item));
  static_cast<PackageData*>(clientData)->AddNode(node, parentID);
  return 1;
}

uint16_t addAttachProc(CAttachItem* item, void* clientData)
{
  // Ownership is taken first, so the item is freed on every way out. The folder number is read
  // from the key before the item moves into its node.
  std::unique_ptr<CAttachItem> owned(item);
  const int32_t id = folderIDOfKeyText(keyText(*owned));
  static_cast<PackageData*>(clientData)
      ->AddNode(std::make_shared<PackageNode>(std::move(owned)), id);
  return 1;
}

// What identifies a member across a rebuild of the tree.
struct MemberKey {
  // Page and index count only when the key is empty; they stand in for it with members that come
  // from annotations.
  std::string key;
  int32_t page = -1;
  int32_t index = -1;

  // The node must hold an attachment, since the item is used without a test; the callers in
  // ReloadPackageItem check for it.
  static MemberKey of(const PackageNode& node)
  {
    const CAttachItem* item = node.GetAttach();
    MemberKey k{item->GetKey()};
    if (item->IsAnnot()) {
      k.page = item->GetPageNum();
      k.index = item->GetAnnotIndex();
    }
    return k;
  }
  bool matches(const PackageNode& node) const
  {
    const CAttachItem* item = node.GetAttach();
    if (!item)
      return false;
    // A key decides alone, whatever page the item is on. With an empty key, page 2 and index 0
    // match only an annotation item with exactly these numbers.
    if (!key.empty())
      return item->GetKey() == key;
    return item->IsAnnot() && item->GetPageNum() == page && item->GetAnnotIndex() == index;
  }
};

// The first match in tree order wins; null means the member is gone.
PackageNode::Ptr findMember(const PackageData& data, const MemberKey& key)
{
  std::vector<PackageNode::Ptr> all;
  data.GetAllAttachments(all);
  for (const PackageNode::Ptr& node : all)
    if (key.matches(*node))
      return node;
  return nullptr;
}

} // namespace

YSDocPortfolioViewController* YSDocPortfolioViewController::createWithDocument(YSDoc* doc)
{
  return new YSDocPortfolioViewController(doc);
}

YSDocPortfolioViewController::YSDocPortfolioViewController(YSDoc* doc) : mDoc_(doc)
{
  // The tree holds its delegate weakly; this controller outlives it.
  selfDelegate_ = std::shared_ptr<PortfolioCmdDelegate>(static_cast<PortfolioCmdDelegate*>(this),
                                                        [](PortfolioCmdDelegate*) {});
  mMenuInfoTileRButton_.Init(kContextMenuRButton, kContextMenuFromTile, selfDelegate_);
  mMenuInfoTileOption_.Init(kContextMenuOption, kContextMenuFromTile, selfDelegate_);
  mMenuInfoDetailRButton_.Init(kContextMenuRButton, kContextMenuFromDetail, selfDelegate_);
  mMenuInfoDetailOption_.Init(kContextMenuOption, kContextMenuFromDetail, selfDelegate_);
  // Paired with the remove in the destructor.
  PortfolioTabs::shared().add(this);
}

YSDocPortfolioViewController::~YSDocPortfolioViewController()
{
  // A tab deleted without being closed (its document going without a
  // close) still lets go in the closing order, writing nothing back into a
  // portfolio that may be half gone.
  if (!closed_)
    closeTab(false);
  PortfolioTabs::shared().remove(this);
  // Usually null by now, because closeTab ends in RemoveActiveView, which unregisters the member
  // and clears the field. One that is still set must not stay registered after this controller is
  // gone.
  if (mAttachDoc_)
    YSDocumentController::shared().removeWithDoc(mAttachDoc_);
}

YSFrameDocument* YSDocPortfolioViewController::getDoc() const
{
  return mDoc_;
}

// Switching on twice keeps the existing observer. The callback captures this, so the observer must
// be reset before the controller goes; closeTab does that.
void YSDocPortfolioViewController::registerNotifications(bool on)
{
  if (!on) {
    changes_.reset();
    return;
  }
  if (!changes_.active())
    changes_ = YSDocChanges::observe(
        nullptr, [this](const YSDocChange& change) { showChange(this, change); });
}

QWidget* YSDocPortfolioViewController::loadView()
{
  auto* root = new PortfolioRootView(this);
  auto* layout = new QVBoxLayout(root);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* split = new QSplitter(Qt::Vertical, root);
  split->setObjectName(QStringLiteral("PortfolioSplitView"));
  split->setChildrenCollapsible(true);
  layout->addWidget(split);
  splitView_ = split;

  registerNotifications(true);
  // The order matters: LoadPackageData takes the sort field from the package information, and the
  // navigator is made for the tree that is loaded here.
  reloadPackageInfo();
  LoadPackageData();

  const PortfolioViewFactory& views = GetPortfolioViewFactory();
  nav_ = views.makeNavigator(mDoc_, this);
  // The strip and the dedicated navigation size the panes below their hints.
  nav_->view()->setMinimumSize(1, 1);
  split->addWidget(nav_->view());
  // The navigator keeps its height when the tab is resized; placeContent gives pane 1 the stretch,
  // so the extra room goes to the content.
  split->setStretchFactor(0, 0);
  mSplitViewDelegate15_ = views.makeSplitDelegate(this);
  connect(split, &QSplitter::splitterMoved, this, [this](int pos, int) {
    const int least = minimumDividerPosition();
    if (pos < least)
      setDivider(least);
    splitViewDidResizeSubviews();
  });

  // Fills pane 1 until viewDidAppear picks the real content. The navigator must already be in the
  // splitter, or this view would become pane 0.
  ShowFolder(nullptr);
  if (mData_)
    CallInEngineFrame([&] { mData_->SetAuth(int8_t(DDDocFilterAuthorize(mDoc_->pdDoc()))); });
  // The member is only opened here; showing it waits for the first viewDidAppear.
  if (!disableInitialOpenDoc_ && m_initialViewType_ != kInitialCustom)
    OpenDefaultDocOnly();
  return root;
}

void YSDocPortfolioViewController::reloadPackageInfo()
{
  // Emptied before the document is tested, so fields of an earlier read do not linger when there
  // is no document.
  mPackageInfo_.schema.clear();
  mPackageInfo_.sortInfo.clear();
  if (mDoc_ && mDoc_->pdDoc())
    YuGetPackageInfoEx(mDoc_->pdDoc(), mPackageInfo_);
}

// Folders go in first, so they are in the tree when the members, which know their folder only by
// number, are added.
void YSDocPortfolioViewController::enumerateInto(PackageData& data)
{
  DDDoc doc = mDoc_ ? mDoc_->pdDoc() : nullptr;
  if (!doc)
    return;
  EnumAllFolder(doc, &addFolderProc, &data);
  EnumAllFileAttach(doc, &addAttachProc, &data);
}

void YSDocPortfolioViewController::LoadPackageData()
{
  if (!mDoc_)
    return;
  bool hasCollection = false;
  const bool read = CallInEngineFrame([&] {
    // An earlier tree deletes its temporary files and cancels its thumbnail tasks before it is
    // replaced, as nothing refers to it afterwards.
    if (mData_) {
      mData_->DeleteTempFile();
      mData_->CancelAllThumbnailTask();
    }
    mData_ = std::make_unique<PackageData>(mDoc_, selfDelegate_);
    mData_->SetThumbnailSize(75, 100);
    const DabObj collection = DabDictGet(DabDocGetRoot(DDDocGetDabDoc(mDoc_->pdDoc())),
                                         DUAtomFromString(package::kCollection));
    // This leaves only the lambda: hasCollection stays false while read is true, so the tree
    // remains empty.
    if (DabObjGetType(collection) != DAB_T_DICT)
      return;
    hasCollection = true;
    const DUAtom marker = DUAtomFromString("YNOKJustCreated");
    if (DabDictKnown(collection, marker))
      DabDictRemove(collection, marker);
    const DabObj view = DabDictGet(collection, DUAtomFromString(package::kView));
    char initial = nameInitial(view);
    // A "T" view whose split direction starts with "H" or "N" is handled as "C". It then becomes
    // tiles if bAsPackage is set, and otherwise custom, provided no type was chosen before.
    if (initial == 'T') {
      const DabObj direction = package::Lookup(collection, {package::kSplit, package::kDirection});
      const char split = nameInitial(direction);
      if (split == 'H' || split == 'N')
        initial = 'C';
    }
    // A missing view and an unrecognised letter both end at details.
    if (DabObjGetType(view) == DAB_T_NULL)
      m_initialViewType_ = kInitialDetails;
    else if (initial == 'T')
      m_initialViewType_ = kInitialTiles;
    else if (initial == 'H')
      m_initialViewType_ = kInitialHidden;
    else if (initial == 'C') {
      if (YSDVPrefs::shared().bAsPackage)
        m_initialViewType_ = kInitialTiles;
      else if (m_initialViewType_ == -1)
        m_initialViewType_ = kInitialCustom;
    } else
      m_initialViewType_ = kInitialDetails;
  });
  if (!mData_)
    return;
  // Without a collection loading ends at an empty tree; an engine error
  // while reading it still lets the members in.
  if (hasCollection || !read)
    enumerateInto(*mData_);
  if (hasCollection) {
    // Only the first sort field is used; without one the members are sorted by name, ascending.
    if (!mPackageInfo_.sortInfo.empty()) {
      const SCollectionSortField& first = mPackageInfo_.sortInfo.front();
      const char* key = DUAtomGetString(first.asField);
      mData_->SetSort(key ? key : "", first.bAscending != 0);
    } else {
      mData_->SetSort("Name", true);
    }
  }
  // A navigator made for an earlier tree follows the new one.
  if (nav_)
    nav_->OnPackageDataChanged();
}

uint32_t YSDocPortfolioViewController::getSelectedPDFAttachCount() const
{
  return mData_ ? uint32_t(mData_->GetSelectedPDFAttachCount()) : 0;
}

uint32_t YSDocPortfolioViewController::getSelectedAttachCount() const
{
  return mData_ ? uint32_t(mData_->GetSelectedAttachCount()) : 0;
}

// The item belongs to its node, so the pointer is good only as long as the tree keeps that node;
// do not hold it across a reload.
const CAttachItem* YSDocPortfolioViewController::getSelectedAttachByIndex(uint32_t index) const
{
  const PackageNode::Ptr node = mData_ ? mData_->GetSelectedAttachByIndex(int(index)) : nullptr;
  return node ? node->GetAttach() : nullptr;
}

bool YSDocPortfolioViewController::performKeyEquivalent(QKeyEvent* event)
{
  // Without an active document, as with the folder view or in dedicated navigation, the key is
  // left unhandled for others.
  YSDoc* active = activeDoc();
  if (!active)
    return false;
  DocViewControllerProtocol* shown = docViewController_;
  return shown && shown->performKeyEquivalent(event);
}

// The first appearance sets the view type and opens the initial content; later ones only
// reactivate what is already shown, the member before the cover.
void YSDocPortfolioViewController::viewDidAppear()
{
  if (!mHasShown_) {
    SetInitViewType(m_initialViewType_);
    mHasShown_ = true;
    if (disableInitialOpenDoc_ || IsDedicatedNavigation()) {
      mDefaultNode_.reset();
      mDefaultDoc_ = nullptr;
    } else {
      OpenDefaultDoc();
    }
    return;
  }
  if (docViewController_ && mAttachDoc_)
    DelayedActivateDoc(mAttachDoc_);
  else if (IsCoverPageShown())
    DelayedActivateDoc(mDoc_);
}

// Saves of other documents are ignored here; only a saved portfolio can have changed its list of
// members.
void YSDocPortfolioViewController::OnPDDocDidSave(DDDoc doc)
{
  if (mDoc_ && doc == mDoc_->pdDoc())
    ReloadPackageItem();
}

void YSDocPortfolioViewController::OnPDDocDidChange(DDDoc doc)
{
  // The portfolio's own changes are left out: it is not a member and has no thumbnail in the tree.
  if (!mDoc_ || doc == mDoc_->pdDoc() || !docViewController_ || !mData_)
    return;
  YSDoc* shown = YSDoc::fromFrameDocument(docViewController_->getActiveDoc());
  if (!shown || shown->pdDoc() != doc)
    return;
  const PackageNode::Ptr node = mData_->FindAttachByObj(YuGetDocFSObj(shown));
  // While a thumbnail is being requested the field is set, so a change notice that arrives inside
  // BeginPrepareThumbnail returns here instead of starting another request.
  if (!node || m_docMakingThumbnail_)
    return;
  m_docMakingThumbnail_ = doc;
  node->ClearThumbnail();
  mData_->BeginPrepareThumbnail(node, false);
  m_docMakingThumbnail_ = nullptr;
}

// Rebuilds the members after a save without disturbing the user. The old nodes do not survive, so
// folder, selection and opened member are noted as ids and keys first and looked up again in the
// new tree.
void YSDocPortfolioViewController::ReloadPackageItem()
{
  if (m_bAttachmentLock_ || !mData_)
    return;
  const PackageNode::Ptr folder = mData_->GetCurrentFolder();
  const int32_t folderID = folder ? folder->GetFolderID() : 0;
  std::vector<PackageNode::Ptr> selected;
  mData_->GetSelectedNodes(selected);
  std::vector<MemberKey> selectedKeys;
  // Only members are noted; a selected folder is not selected again after the rebuild.
  for (const PackageNode::Ptr& node : selected)
    if (node->GetAttach())
      selectedKeys.push_back(MemberKey::of(*node));
  const PackageNode::Ptr opened = mData_->GetCurrentOpenedNode();
  std::optional<MemberKey> openedKey;
  bool coverShown = false;
  if (opened && opened->GetAttach())
    openedKey = MemberKey::of(*opened);
  else
    coverShown = !mAttachDoc_ && docViewController_;

  // Tasks are cancelled before the nodes they work for are deleted.
  mData_->CancelAllThumbnailTask();
  mData_->DeleteAllAttachments();
  enumerateInto(*mData_);

  const PackageNode::Ptr newFolder = mData_->FindFolderByID(folderID);
  // If the folder no longer exists, the navigator falls back to the root.
  mData_->SetCurrentFolder(newFolder ? newFolder : mData_->RootNode());
  std::vector<PackageNode::Ptr> reselected;
  for (const MemberKey& key : selectedKeys)
    if (const PackageNode::Ptr node = findMember(*mData_, key))
      reselected.push_back(node);
  if (const PackageNode::Ptr current = mData_->GetCurrentFolder()) {
    // Sorted before the notification, so listeners read the items in their final order; the
    // selection follows once the items are in place.
    mData_->SortData();
    mData_->NotifyFolderItemsChanged(current.get());
  }
  mData_->SetSelectedNodes(reselected);

  const PackageNode::Ptr reopened = openedKey ? findMember(*mData_, *openedKey) : nullptr;
  // The member is still in the portfolio, so only the node is renewed and the document in the pane
  // stays open.
  if (reopened) {
    mData_->SetCurrentOpenedNode(reopened, false);
    return;
  }
  mData_->SetCurrentOpenedNode(nullptr, false);
  // Reached when the opened member has vanished or none was open. A visible cover is kept;
  // otherwise the initial content is opened again.
  if (!coverShown && !disableInitialOpenDoc_ && !IsDedicatedNavigation())
    OpenDefaultDoc();
}

void YSDocPortfolioViewController::onClose()
{
  closeTab(true);
}

void YSDocPortfolioViewController::closeTab(bool writeBack)
{
  // Set first, so the destructor does not close the tab a second time.
  closed_ = true;
  // Closing the member and cleaning up may cause document changes; with the observer gone they
  // cannot start a rebuild of the tree.
  registerNotifications(false);
  // The close prompt answered for a modified member already (saved it, or
  // the user chose not to); only a member it never asked about is saved.
  if (writeBack && mAttachDoc_ && mAttachDoc_->isModified() && !(mDoc_ && mDoc_->isClosed()))
    EnsureOpenedFileSaved();
  // Saving was settled above, so false keeps ShowNothing from writing a member the user chose not
  // to save.
  ShowNothing(false);
  if (nav_)
    nav_->onClose();
  clearMenus();
  // The tree itself stays until the controller is destroyed; its temporary files are deleted only
  // after ShowNothing has closed the member.
  if (mData_) {
    mData_->DeleteTempFile();
    mData_->CancelAllThumbnailTask();
  }
}
