// What the content pane beside the navigator shows: the cover, an opened
// PDF member, the preview of another member, the folder view or nothing;
// opening members and the initial member.
#include "UIPortfolio/YSDocPortfolioViewController.h"

#include "BuildinPanel/Attachment/AttachTarget.h"
#include "BuildinPanel/Attachment/YSAttachItem.h"
#include "Common/EngineFrame.h"
#include "DVAPI/DVAlertPref.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVSelectionDoc.h"
#include "DVAPI/DVTool.h"
#include "DVAPI/DVWindow.h"
#include "DVAPI/DVWindowHandle.h"
#include "DVAPI/YSDVPrefs.h"
#include "Document/YSDoc.h"
#include "Document/YSDocWindows.h"
#include "Document/YSDocumentController.h"
#include "Package/PackageData.h"
#include "Package/PackageFiles.h"
#include "Package/PackageMemberDocs.h"
#include "Package/PackageOpen.h"
#include "Package/PackageQuery.h"
#include "Package/PackageUtil.h"
#include "UIDocView/YSDocViewController.h"
#include "UIPortfolio/PortfolioAttachEntry.h"
#include "UIPortfolio/PortfolioViews.h"
#include "UIToolbar/CYNoticeInforMgr.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/notify.h>

#include <QLayout>
#include <QSplitter>

namespace {

constexpr int32_t kPageModeFullScreen = 4;

// Compares the whole atom text, not just its start: the letter and the terminator must both match,
// so "C" passes and "CX" does not. An unset view matches nothing.
bool isView(const SPackageInfo& info, const char* name)
{
  if (!info.defView)
    return false;
  const char* text = DUAtomGetString(info.defView);
  return text && text[0] == name[0] && text[1] == 0;
}

} // namespace

// An open member takes precedence over the portfolio. The portfolio counts only while a document
// controller is shown, so with a preview or the folder view in the pane the result is null.
YSDoc* YSDocPortfolioViewController::activeDoc() const
{
  if (IsDedicatedNavigation())
    return nullptr;
  if (mAttachDoc_)
    return mAttachDoc_;
  return docViewController_ ? mDoc_.data() : nullptr;
}

YSFrameDocument* YSDocPortfolioViewController::getActiveDoc() const
{
  return activeDoc();
}

// Decided by the document the controller shows, not by ownsDocViewController_, so it is false as
// soon as docViewController_ is cleared.
bool YSDocPortfolioViewController::IsCoverPageShown() const
{
  return docViewController_ && mDoc_ &&
         YSDoc::fromFrameDocument(docViewController_->getDoc()) == mDoc_;
}

DDDoc YSDocPortfolioViewController::getOpenedPDDocByPathName(const QString& path)
{
  if (mDoc_ && path == mDoc_->getFilePath())
    return mDoc_->pdDoc();
  if (mAttachDoc_ && path == mAttachDoc_->getFilePath())
    return mAttachDoc_->pdDoc();
  return nullptr;
}

// Must run before PreRemoveActiveView, which closes the member. The portfolio itself is skipped,
// as is a document without a file specification object to write back to.
void YSDocPortfolioViewController::EnsureOpenedFileSaved()
{
  YSDoc* shown =
      docViewController_ ? YSDoc::fromFrameDocument(docViewController_->getDoc()) : nullptr;
  if (!shown || shown == mDoc_ || DabObjGetType(YuGetDocFSObj(shown)) == DAB_T_NULL)
    return;
  if (shown->isModified())
    shown->save();
}

// First half of a pane change: the outgoing document is deactivated and closed while its view may
// still sit in the splitter. The callers then place the new view and finish with RemoveActiveView,
// which clears the fields.
void YSDocPortfolioViewController::PreRemoveActiveView()
{
  if (IsCoverPageShown()) {
    mDoc_->deactivate();
    docViewController_->onClose();
  } else if (mAttachDoc_) {
    mAttachDoc_->deactivate();
    mAttachDoc_->close(true);
  }
}

// The navigator is pane 0 and the content is pane 1. An existing pane 1 is swapped in place, so
// the new view takes over the old one's geometry.
void YSDocPortfolioViewController::placeContent(QWidget* view)
{
  if (!splitView_ || !view)
    return;
  view->setMinimumSize(1, 1);
  if (splitView_->count() > 1) {
    QWidget* old = splitView_->widget(1);
    splitView_->replaceWidget(1, view);
    old->hide();
  } else {
    splitView_->addWidget(view);
  }
  splitView_->setStretchFactor(1, 1);
  // replaceWidget passes on the visibility of the old pane, and ShowNothing may have hidden it, so
  // the new view is shown explicitly.
  view->show();
}

// Second half of a pane change. It releases whatever the fields still name, so callers must store
// the new controller, member or view only afterwards; stored earlier, it would be released in
// place of the old one.
void YSDocPortfolioViewController::RemoveActiveView()
{
  // A closed member's controller went with its document already.
  DocViewControllerProtocol* old = docViewController_;
  const bool cover = ownsDocViewController_;
  // The fields are cleared before anything is released, so code called back from the steps below
  // no longer finds the old controller.
  docViewController_ = nullptr;
  ownsDocViewController_ = false;
  if (!cover && mAttachDoc_) {
    // The path is copied while the member is still at hand, because the file pair is removed only
    // after the member has left the document controller.
    const QByteArray path = mAttachDoc_->getFilePath().toLocal8Bit();
    YSDocumentController::shared().removeWithDoc(mAttachDoc_);
    mAttachDoc_ = nullptr;
    YuRemoveObjFilePairEx(path.constData());
  }
  if (old) {
    // After placeContent the old view is no longer in the splitter and this finds nothing.
    // ShowNothing places no successor, so there the view is taken out here.
    if (old->isViewLoaded() && splitView_ && splitView_->indexOf(old->view()) >= 0) {
      old->view()->hide();
      old->view()->setParent(nullptr);
    }
    // Only the cover's controller was created by this class. Its deletion waits for the event
    // loop, so calls still running in it can finish.
    if (cover)
      old->deleteLater();
  }
  for (QPointer<QWidget>* pane : {&previewView_, &folderView_}) {
    if (QWidget* view = *pane) {
      view->hide();
      view->deleteLater();
    }
    *pane = nullptr;
  }
}

void YSDocPortfolioViewController::LayoutDocView()
{
  if (!docViewController_ || !docViewController_->getDoc())
    return;
  if (QWidget* view = docViewController_->view()) {
    if (QLayout* layout = view->layout())
      layout->activate();
  }
  if (YSDoc* doc = YSDoc::fromFrameDocument(docViewController_->getDoc()); doc && doc->windows())
    doc->windows()->restoreView();
}

// Builds a new controller for the portfolio each time, even if the cover is already up;
// ShowCoverPage is the variant that tests for that first.
void YSDocPortfolioViewController::ShowPackageCover()
{
  if (!mDoc_)
    return;
  EnsureOpenedFileSaved();
  auto* controller = new YSDocViewController(static_cast<YSFrameDocument*>(mDoc_.data()));
  PreRemoveActiveView();
  placeContent(controller->view());
  RemoveActiveView();
  docViewController_ = controller;
  ownsDocViewController_ = true;
  controller->setTabViewItemWithItem(tabViewItem_);
  LayoutDocView();
  OVNoticeWndShowNoticeIcon(OVDocGetNoticeWnd(mDoc_->dvDoc(), 1), 1);
  DelayedActivateDoc(mDoc_);
  ToggleFullScreen();
}

// Unlike ShowCoverPage it leaves the selection and the split direction alone, and only clears the
// opened node.
void YSDocPortfolioViewController::ShowInitCover()
{
  ShowPackageCover();
  if (mData_)
    mData_->SetCurrentOpenedNode(nullptr, false);
}

void YSDocPortfolioViewController::ShowCoverPage()
{
  if (IsCoverPageShown())
    return;
  ShowPackageCover();
  if (!mData_)
    return;
  mData_->SetCurrentOpenedNode(nullptr, false);
  mData_->SetSelectedNodes({});
  if (IsDedicatedNavigation())
    SetSplitDirectionType(6);
}

void YSDocPortfolioViewController::ShowPDFAttach(YSDoc* member)
{
  if (!member)
    return;
  if (member == mAttachDoc_ && docViewController_ &&
      YSDoc::fromFrameDocument(docViewController_->getDoc()) == member)
    return;
  EnsureOpenedFileSaved();
  // The controller is made before the old content is touched, so a member that yields none leaves
  // the pane as it was.
  DocViewControllerProtocol* controller = member->createDocViewController();
  if (!controller)
    return;
  controller->setTabViewItemWithItem(tabViewItem_);
  PreRemoveActiveView();
  placeContent(controller->view());
  RemoveActiveView();
  docViewController_ = controller;
  ownsDocViewController_ = false;
  // Set after RemoveActiveView, which would otherwise unregister the new member and clear the
  // field again. The addWithDoc below is balanced by removeWithDoc there.
  mAttachDoc_ = member;
  YSDocumentController::shared().addWithDoc(member);
  LayoutDocView();
  Notify_DVDocDidOpen(member->dvDoc(), 0);
  // In dedicated navigation activation waits for the event loop. The QPointer turns null if the
  // member is destroyed meanwhile, and DelayedActivateDoc also rejects a member that is no longer
  // current.
  if (IsDedicatedNavigation()) {
    QMetaObject::invokeMethod(
        this, [this, doc = QPointer<YSDoc>(member)] { DelayedActivateDoc(doc); },
        Qt::QueuedConnection);
  } else {
    DelayedActivateDoc(member);
  }
  ToggleFullScreen();
}

// A preview leaves docViewController_ and mAttachDoc_ empty, so activeDoc returns null while it is
// up.
void YSDocPortfolioViewController::ShowAttachBrief(const PackageNode::Ptr& node, bool portfolio)
{
  EnsureOpenedFileSaved();
  QWidget* view = GetPortfolioViewFactory().makePreview(mDoc_, node, portfolio, this);
  PreRemoveActiveView();
  placeContent(view);
  RemoveActiveView();
  previewView_ = view;
  ToggleFullScreen();
}

// The node is not used: the view is the same for every folder. The opened node is reset to null
// here, so a caller that wants the folder recorded must do so afterwards.
void YSDocPortfolioViewController::ShowFolder(const PackageNode::Ptr&)
{
  EnsureOpenedFileSaved();
  QWidget* view = GetPortfolioViewFactory().makeFolderView();
  PreRemoveActiveView();
  placeContent(view);
  RemoveActiveView();
  if (mData_)
    mData_->SetCurrentOpenedNode(nullptr, true);
  folderView_ = view;
  ToggleFullScreen();
}

// Pass false when the caller has already settled whether the member is saved; the member is closed
// either way.
void YSDocPortfolioViewController::ShowNothing(bool save)
{
  if (save)
    EnsureOpenedFileSaved();
  PreRemoveActiveView();
  if (splitView_ && splitView_->count() > 1)
    splitView_->widget(1)->hide();
  RemoveActiveView();
  ToggleFullScreen();
}

void YSDocPortfolioViewController::DelayedActivateDoc(YSDoc* doc)
{
  // The call may arrive late from the queue, so a document that is neither the portfolio nor the
  // open member is ignored.
  if (!doc || (doc != mDoc_ && doc != mAttachDoc_))
    return;
  _t_DVTool* hand = DVAppGetToolByName(DUAtomFromString("Hand"));
  if (hand)
    DVDocSetActiveTool(doc->dvDoc(), hand, 1);
  DVDocClearSelection(doc->dvDoc(), 1);
  doc->activate();
}

// Brings the window in line with the page mode of the shown document. With a folder view, a
// preview or nothing there is no such document and the mode stays 0, so a full-screen window is
// taken out of full screen.
void YSDocPortfolioViewController::ToggleFullScreen()
{
  YSDoc* deciding =
      mAttachDoc_ ? mAttachDoc_.data() : (docViewController_ ? mDoc_.data() : nullptr);
  int32_t mode = 0;
  if (deciding && deciding->pdDoc())
    CallInEngineFrame([&] { mode = DDDocGetPageMode(deciding->pdDoc()); });
  const bool full = YSDoc::windowIsFullScreen(YSDoc::activeAppWindow());
  DVWindow window = DVWindowFromQWidget(getWindow());
  if (full && mode != kPageModeFullScreen) {
    if (window)
      DVWindowEndFullScreen(window);
  } else if (!full && mode == kPageModeFullScreen) {
    if (window)
      DVWindowBeginFullScreen(window);
  } else if (full && mode == kPageModeFullScreen) {
    // Moving from one full-screen document to another: the window already has the state, so only
    // enterFullScreen runs for the new content.
    enterFullScreen();
  }
}

// ---- opening ----

void YSDocPortfolioViewController::OnOpenAttachFile(const PackageNode::Ptr& node, bool show,
                                                    bool collapse)
{
  // Dedicated navigation drops requests that ask to show content; with show false, opening a
  // member or entering a folder still goes through.
  if (show && IsDedicatedNavigation())
    return;
  OpenAttachFile(node, show, collapse);
}

void YSDocPortfolioViewController::OnOpenSelectedAttachFile(bool show, bool collapse)
{
  if (show && IsDedicatedNavigation())
    return;
  OpenSelectedAttachFile(show, collapse);
}

void YSDocPortfolioViewController::OpenSelectedAttachFile(bool show, bool collapse)
{
  if (!mData_)
    return;
  std::vector<PackageNode::Ptr> selected;
  mData_->GetSelectedNodes(selected);
  // Only the first node of a multiple selection is opened.
  if (!selected.empty())
    OpenAttachFile(selected.front(), show, collapse);
}

void YSDocPortfolioViewController::OpenAttachFile(const PackageNode::Ptr& node, bool show,
                                                  bool collapse)
{
  if (!node)
    return;
  // A member opens whatever show says. For a folder, show chooses between displaying it in the
  // pane and making it the navigator's current folder.
  if (node->GetAttach()) {
    OpenAttachment(node, collapse);
    return;
  }
  if (!show) {
    OpenFolder(node);
    return;
  }
  ShowFolder(node);
  // Has to follow ShowFolder, which has just reset the opened node to null.
  if (mData_)
    mData_->SetCurrentOpenedNode(node, true);
  if (IsDedicatedNavigation())
    SetSplitDirectionType(6);
}

void YSDocPortfolioViewController::OpenFolder(const PackageNode::Ptr& node)
{
  if (node && node->IsFolder() && mData_)
    mData_->SetCurrentFolder(node);
}

// The result says only that a node was given: it is true even if OpenAttachItem failed. The opened
// node is updated after a successful first opening and not for a member that was open already.
bool YSDocPortfolioViewController::OpenAttachment(const PackageNode::Ptr& node, bool collapse)
{
  if (!node)
    return false;
  const bool wasOpened = mData_ && mData_->GetCurrentOpenedNode() == node;
  if (OpenAttachItem(node, collapse, false) && !wasOpened && mData_)
    mData_->SetCurrentOpenedNode(node, true);
  return true;
}

void YSDocPortfolioViewController::OpenAttachment(DabObj fileSpec)
{
  if (!mData_)
    return;
  // A file specification that matches no member gives null; then nothing opens and the selection
  // stays.
  const PackageNode::Ptr node = mData_->RootNode()->FindAttachByObj(fileSpec, true);
  OpenAttachment(node, false);
  if (node)
    mData_->SetSelectedNodes({node});
}

bool YSDocPortfolioViewController::OpenAttachItem(const PackageNode::Ptr& node, bool collapse,
                                                  bool mustOpen)
{
  // A member that is already open is not opened again, but the split direction is still adjusted.
  const bool opened = mData_ && mData_->GetCurrentOpenedNode() == node;
  if (!opened && !OpenAttachItem(node, mustOpen))
    return false;
  if (IsDedicatedNavigation())
    SetSplitDirectionType(6);
  else if (collapse)
    SetSplitDirectionType(5);
  return true;
}

// With mustOpen false, a member that cannot be opened still counts as success and gets a preview.
// With mustOpen true the same failure returns false and leaves the pane alone.
bool YSDocPortfolioViewController::OpenAttachItem(const PackageNode::Ptr& node, bool mustOpen)
{
  if (!node)
    return false;
  YSDoc* doc = nullptr;
  bool portfolio = false;
  // The member opened ahead by OpenDefaultDocOnly is used once. Both fields are cleared, so
  // opening the node again later takes the ordinary path. If that early attempt gave no document,
  // the preview follows without a second try.
  if (node == mDefaultNode_) {
    doc = mDefaultDoc_;
    portfolio = node->IsPortfolio();
    mDefaultNode_.reset();
    mDefaultDoc_ = nullptr;
  } else {
    doc = OpenAttachItemOnly(node, &portfolio);
    if (!doc && mustOpen)
      return false;
  }
  node->SetIsPortfolio(portfolio);
  if (!doc) {
    node->SetCanOpenDocument(false);
    ShowAttachBrief(node, portfolio);
    return true;
  }
  node->SetCanOpenDocument(true);
  doc->setTemp(true);
  const YSAttachItem entry = PortfolioAttachEntry(*node->GetAttach());
  SetAttachPosToDoc(doc, mDoc_, &entry);
  ChangeDocument(doc, false);
  // A member still lacking a raw thumbnail gets a fresh request once its document is open.
  if (node->GetThumbnailRaw().isNull() && mData_) {
    node->ClearThumbnail();
    mData_->BeginPrepareThumbnail(node, true);
  }
  return true;
}

// Returns null for a missing attachment, a refused authorisation, a failed open and a nested
// portfolio; only the last sets *portfolio, which lets the caller choose the matching preview.
YSDoc* YSDocPortfolioViewController::OpenAttachItemOnly(const PackageNode::Ptr& node,
                                                        bool* portfolio)
{
  if (portfolio)
    *portfolio = false;
  if (!node || !node->GetAttach() || !mDoc_)
    return nullptr;
  int32_t authorised = 0;
  CallInEngineFrame([&] { authorised = DDDocFilterAuthorize(mDoc_->pdDoc()); });
  if (!authorised)
    return nullptr;
  YSDoc* doc = YuOpenDocumentFromFSObjEx(mDoc_, node->GetAttach());
  if (doc && YuPDDocIsPackage(doc->pdDoc())) {
    node->SetIsPortfolio(true);
    if (portfolio)
      *portfolio = true;
    // Never shown inline: the document goes at once.
    if (!DVDocGetDVWindow(doc->dvDoc()))
      doc->close(true);
    return nullptr;
  }
  return doc;
}

// Without a first member it returns a null object rather than failing, so callers test the
// object's type.
DabObj YSDocPortfolioViewController::GetFirstFile() const
{
  std::vector<PackageNode::Ptr> all;
  if (mData_)
    mData_->GetAllAttachments(all);
  if (all.empty() || !all.front()->GetAttach())
    return DabNewNull();
  return all.front()->GetAttach()->GetFilespecCosObject();
}

// Opens the initial member while the tab is being loaded but shows nothing; the result waits in
// mDefaultNode_ and mDefaultDoc_ for OpenAttachItem.
void YSDocPortfolioViewController::OpenDefaultDocOnly()
{
  if (!mData_ || !mDoc_)
    return;
  PackageNode::Ptr node;
  if (isView(mPackageInfo_, "C")) {
    // With this preference set OpenDefaultDoc shows the cover for view "C", so no member is opened
    // ahead.
    if (YSDVPrefs::shared().bAsPackage)
      return;
    node = mData_->FindAttachByObj(GetFirstFile());
  } else {
    const std::string& key = mPackageInfo_.strKeyDefDoc;
    if (key.empty())
      return;
    node = mData_->FindAttachByObj(
        Wrapper_GetFSObjFromPDDoc(mDoc_->pdDoc(), key.data(), int32_t(key.size())));
  }
  if (!node || !node->GetAttach())
    return;
  bool portfolio = false;
  mDefaultDoc_ = OpenAttachItemOnly(node, &portfolio);
  mDefaultNode_ = node;
}

// View "C" shows the first member, or the cover if there is none or bAsPackage is set. Other views
// follow the default key: an empty key or one without a file specification leads to the cover, a
// known one to its member.
void YSDocPortfolioViewController::OpenDefaultDoc()
{
  if (!mDoc_)
    return;
  if (isView(mPackageInfo_, "C")) {
    const DabObj first = GetFirstFile();
    if (!YSDVPrefs::shared().bAsPackage && DabObjGetType(first) != DAB_T_NULL)
      SetShowByObj(first);
    else
      ShowCoverPage();
    return;
  }
  const std::string& key = mPackageInfo_.strKeyDefDoc;
  if (key.empty()) {
    ShowInitCover();
    DVAlertSetPref("suppressWelcomePage", 0);
    return;
  }
  const DabObj spec = Wrapper_GetFSObjFromPDDoc(mDoc_->pdDoc(), key.data(), int32_t(key.size()));
  if (DabObjGetType(spec) != DAB_T_NULL) {
    SetShowByObj(spec);
    DVAlertSetPref("suppressWelcomePage", 0);
  } else {
    ShowCoverPage();
  }
}

// Stepping between members is left to the navigator. Until loadView has made it, the queries
// answer false and the open calls do nothing.
bool YSDocPortfolioViewController::CanOpenPrev() const
{
  return nav_ && nav_->CanOpenPrev();
}

void YSDocPortfolioViewController::OpenPrev()
{
  if (nav_)
    nav_->OpenPrev();
}

bool YSDocPortfolioViewController::CanOpenNext() const
{
  return nav_ && nav_->CanOpenNext();
}

void YSDocPortfolioViewController::OpenNext()
{
  if (nav_)
    nav_->OpenNext();
}
