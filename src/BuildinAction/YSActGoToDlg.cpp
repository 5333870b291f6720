/*
 * Lets the user browse to a view in any open document while a small panel waits, then turns that
 * view into an action of the source document. show() stores the request: the callback, a handle on
 * the source, its present view and its portfolio. createAction compares the active document with
 * the source and builds a plain destination, a GoToR or a GoToE. Every ending, be it a button, the
 * window's close, a closing document or a newer request, passes through winWillClose(action),
 * which takes the callback out before calling it, so it runs once per request. One shared panel
 * serves one request at a time.
 */
#include "BuildinAction/YSActGoToDlg.h"

#include "BuildinAction/YSActionDialogParts.h"
#include "BuildinAction/YSPackageQueries.h"
#include "BuildinAction/YuActionTargets.h"
#include "BuildinAction/YuVolumePaths.h"
#include "Common/CanonicalPath.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "Common/YuDocEngine.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocImpl.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocState.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewDest.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVWindow.h"
#include "DVAPI/DVWindowHandle.h"
#include "DVAPI/YuErrorMessage.h"
#include "DVAPI/YuUserContext.h"
#include "Dialog/YSDialogKeys.h"
#include "Dialog/YSDialogPlacement.h"
#include "Dialog/YSPropertyDlg.h"
#include "Document/YSDoc.h"
#include "KeyboardNavigation/KeyboardNavigationButton.h"
#include "PDF/DUOwned.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>
#include <folvane/hft.h>

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

DUAtom atom(const char* name)
{
  return DUAtomFromString(name);
}

QString localized(const char* key)
{
  return LocalizedString::Lookup(QLatin1String(key));
}

DDAction nullAction()
{
  return DDActionFromDabObj(DabNewNull());
}

// A document the document model does not know has only its file.
YSAttachTarget attachTargetOf(DVDoc doc)
{
  if (YSDoc* ysDoc = YSDoc::fromDVDoc(doc))
    return ysDoc->getAttachTarget();
  YSAttachTarget target;
  if (doc)
    target.strPathContainerDoc = DVDocToImpl(doc)->filePath();
  return target;
}

void writeOpenIn(DabObj actionDict, DabDoc dab)
{
  // 0 leaves "NewWindow" out of the action, 1 writes true and other values write false.
  const int32_t openIn = YuGetGoToRDefaultOpenIn();
  if (openIn == 0)
    return;
  DabDictPut(actionDict, atom("NewWindow"), DabNewBoolean(dab, 0, openIn == 1 ? 1 : 0));
}

// One step of a target chain under "T" of parent; answers the new step.
DabObj appendStep(DabObj parent, DabDoc dab, const char* relation)
{
  DabObj step = DabNewDict(dab, 1, 1);
  DabDictPut(step, atom("R"), DabNewName(dab, 0, atom(relation)));
  DabDictPut(parent, atom("T"), step);
  return step;
}

DabObj appendChild(DabObj parent, DabDoc dab, const YSAttachPosInfo& pos)
{
  DabObj step = appendStep(parent, dab, "C");
  // An attachment with a key is addressed by name; one without is addressed by its page number and
  // its annotation's index on it.
  if (!pos.key.isEmpty()) {
    DabDictPut(step, atom("N"),
               DabNewString(dab, 0, pos.key.constData(), static_cast<int32_t>(pos.key.size())));
  } else {
    DabDictPut(step, atom("P"), DabNewInteger(dab, 0, pos.pageNum));
    DabDictPut(step, atom("A"), DabNewInteger(dab, 0, pos.annotIndex));
  }
  return step;
}

// The last index up to which both lists name the same attachments, or -1.
int32_t commonDepth(const std::vector<YSAttachPosInfo>& a, const std::vector<YSAttachPosInfo>& b)
{
  int32_t depth = -1;
  const std::size_t n = std::min(a.size(), b.size());
  // Stops at the first difference: [x, y] and [x, z] give 0, [x] and [y] give -1.
  for (std::size_t i = 0; i < n && AttachPosEqual(&a[i], &b[i]); ++i)
    depth = static_cast<int32_t>(i);
  return depth;
}

YSActGoToDlg* gShared = nullptr;

} // namespace

YSActGoToDlg::YSActGoToDlg() : KeyboardNavigationPanel(nullptr, Qt::Tool)
{
  initialize();
}

YSActGoToDlg::~YSActGoToDlg()
{
  // The requester still gets its answer, a null action, if the panel is destroyed while waiting.
  if (isRequestOpen())
    winWillClose(nullAction());
  if (!strFileName.isEmpty())
    YSGetPackageQueries().removeObjFilePair(objFS, strFileName);
  // Lets the next shared() call build a new panel instead of handing out a dead one.
  if (gShared == this)
    gShared = nullptr;
}

YSActGoToDlg* YSActGoToDlg::shared()
{
  if (!gShared)
    gShared = new YSActGoToDlg;
  return gShared;
}

void YSActGoToDlg::CreateGoToAction(DVDoc doc, int16_t showProperty, DVGoToActionDoneProc done,
                                    void* data)
{
  shared()->show(doc, showProperty, done, data);
}

void YSActGoToDlg::initialize()
{
  setObjectName(QStringLiteral("YSActGoToDlg"));
  setWindowTitle(localized("action_dialog_goto_title"));

  auto* hint = new QLabel(localized("action_dialog_goto_hint"));
  hint->setObjectName(QStringLiteral("hint"));
  hint->setWordWrap(true);
  hint->setFixedWidth(260);

  btnCancel_ = YSActionDialogButton("generic_cancel", "cancelButton");
  btnSetLink_ = YSActionDialogButton("action_dialog_goto_setlink", "setLinkButton");
  connect(btnCancel_, &QAbstractButton::clicked, this, &YSActGoToDlg::cancelButtonClicked);
  connect(btnSetLink_, &QAbstractButton::clicked, this, &YSActGoToDlg::okButtonClicked);

  stackView = new QWidget(this);
  auto* stack = new QVBoxLayout(stackView);
  stack->setSpacing(15);
  stack->setContentsMargins(15, 15, 15, 15);
  stack->addWidget(hint, 0, Qt::AlignLeft | Qt::AlignTop);
  stack->addLayout(YSActionDialogButtonRow(btnCancel_, btnSetLink_));
  auto* content = new QVBoxLayout(this);
  content->setContentsMargins(0, 0, 0, 0);
  content->addWidget(stackView);

  installEventFilter(this);
  buildKeyViewLoop();
}

DVDoc YSActGoToDlg::sourceDoc() const
{
  if (!pdDoc)
    return nullptr;
  // Null as well while the source is closing, so that nothing activates it or passes it to the
  // callback.
  const DVDoc doc = DVDocFromDDDoc(pdDoc);
  return doc == closing_ ? nullptr : doc;
}

void YSActGoToDlg::show(DVDoc doc, int16_t showProperty, DVGoToActionDoneProc done, void* data)
{
  if (!doc || !done)
    return;
  // A request still open would otherwise never hear back.
  if (isRequestOpen())
    winWillClose(nullAction());

  // Hidden while the user browses; winWillClose(action) shows it again.
  if (showProperty) {
    if (YSPropertyDlg* inspector = GetPropertyDlg(doc, false))
      inspector->hide();
  }
  // Must follow the ending of an older request above, which resets closes_.
  closes_ = YSDocChanges::observe(
      nullptr, [this](const YSDocChange& change) { docWillClose(change.view); },
      kYSDocViewerWillClose);

  const DDDoc sourcePD = DVDocGetDDDoc(doc);
  pdDoc = sourcePD;
  ownsReference_ = false;
  DURING
  if (DUFile file = DDDocGetFile(sourcePD)) {
    DUOwnedPath path(DUFileAcquirePathName(file));
    pdDoc = DDDocOpenEx(path.get(), nullptr, nullptr, nullptr, 0);
    ownsReference_ = true;
  }
  HANDLER
  pdDoc = sourcePD;
  END_HANDLER

  bShowProperty = showProperty;
  proc = done;
  clientData = data;
  const DVPageView view = DVDocGetPageView(doc);
  // The source's view is remembered so that it can be restored after the callback. The panel owns
  // this record and has to free it.
  destInfo =
      view ? DVPageViewToDestInfo(view, YuZoomTypeToFitType(DVPageViewGetZoomType(view))) : nullptr;

  YSPackageQueries& packages = YSGetPackageQueries();
  avDocPackage = packages.packageDoc(doc);
  if (avDocPackage && avDocPackage != doc) {
    // The old pair is removed before strFileName is overwritten, as the name is needed to find it.
    if (!strFileName.isEmpty())
      packages.removeObjFilePair(objFS, strFileName);
    objFS = packages.fileObject(doc);
    strFileName = DVDocToImpl(doc)->filePath();
    packages.addObjFileNamePair(objFS, strFileName);
  }
  bInPackage = packages.isInPackage(doc) ? 1 : 0;
  target = attachTargetOf(doc);

  stackView->adjustSize();
  adjustSize();
  YSCenterWindow(this);
  DVWindowUpdateAppearance(DVWindowFromQWidget(this));
  QWidget::show();
  raise();
  activateWindow();
  btnSetLink_->setFocus();
}

DDAction YSActGoToDlg::createAction()
{
  DDAction action = nullAction();
  if (!pdDoc)
    return action;
  // The target is whatever document is active when the button is pressed, with the portfolio as
  // fallback.
  DVDoc targetDoc = DVAppGetActiveDoc();
  if (!targetDoc)
    targetDoc = avDocPackage;
  if (!targetDoc)
    return action;
  const DVPageView view = DVDocGetPageView(targetDoc);
  if (!view)
    return action;

  DURING
  const DDViewDest dest =
      DVPageViewToViewDest(view, YuZoomTypeToFitType(DVPageViewGetZoomType(view)), pdDoc);
  // Raises on purpose: the handler below then shows the error and the result is a null action.
  if (DabObjGetType(DDViewDestGetDabObj(dest)) == DAB_T_NULL)
    DURaise(DU_ERR_BAD_PARAMETER);
  if (DVDocGetDDDoc(targetDoc) == pdDoc) {
    action = DDActionNewFromDest(pdDoc, dest, pdDoc);
  } else {
    const DabDoc dab = DDDocGetDabDoc(pdDoc);
    const YSAttachTarget there = attachTargetOf(targetDoc);
    const auto fileSpec = [&] {
      DUOwnedPath path(
          ASPathNameFromString(YuNormalizeGoToRPathForCreate(there.strPathContainerDoc)));
      // The base path is given only if the source is still open and not temporary; otherwise it is
      // null.
      const DVDoc source = sourceDoc();
      DUOwnedPath base(source && !DVDocIsTemp(source)
                           ? ASPathNameFromString(NSStringFromPDDoc(pdDoc))
                           : nullptr);
      return DDFileSpecNewFromDUPath(pdDoc, DUGetDefaultFileSys(), path.get(), base.get());
    };
    // File names here are case-sensitive: ignoring case would take another
    // file for the container and link into the wrong document.
    const bool sameFile = YuIsSamePath(target.strPathContainerDoc, there.strPathContainerDoc);
    DabObj last{};
    // Three cases follow: an attachment in another file needs the file and the way down to it,
    // another plain file needs only the file, and a target in the same container needs no file,
    // just steps up and down.
    if (!sameFile && there.isAttached()) {
      action = DDActionNewFromFileSpec(pdDoc, atom("GoToE"), fileSpec());
      last = DDActionGetDabObj(action);
      writeOpenIn(last, dab);
      for (const YSAttachPosInfo& pos : there.posAry)
        last = appendChild(last, dab, pos);
    } else if (!sameFile) {
      action = DDActionNewFromFileSpec(pdDoc, atom("GoToR"), fileSpec());
      writeOpenIn(DDActionGetDabObj(action), dab);
    } else {
      action = DDActionNew(pdDoc, atom("GoToE"));
      last = DDActionGetDabObj(action);
      writeOpenIn(last, dab);
      const std::vector<YSAttachPosInfo>& from = target.posAry;
      const std::vector<YSAttachPosInfo>& to = there.posAry;
      const int32_t depth = commonDepth(to, from);
      // First up to the deepest shared attachment, then down. From [a, b] to [a, c] depth is 0:
      // one "P" step, then the child c. From [a, b] to the container itself depth is -1: two "P"
      // steps and no child.
      for (int32_t up = static_cast<int32_t>(from.size()) - 1 - depth; up > 0; --up)
        last = appendStep(last, dab, "P");
      // The sum is formed as a signed number, so a depth of -1 starts at 0 and does not wrap
      // around.
      for (std::size_t i = static_cast<std::size_t>(depth + 1); i < to.size(); ++i)
        last = appendChild(last, dab, to[i]);
    }
    // Goes into the action itself, not into the last step of the chain, which is why last is not
    // used here.
    DabDictPut(DDActionGetDabObj(action), atom("D"), DDViewDestGetDabObj(dest));
  }
  // A half-built action is dropped after the message; the caller gets a null action.
  HANDLER
  YuShowErrorMessage();
  action = nullAction();
  END_HANDLER
  return action;
}

void YSActGoToDlg::okButtonClicked()
{
  // If building failed, the request still ends and the callback receives the null action.
  finishAndClose(createAction());
}

void YSActGoToDlg::cancelButtonClicked()
{
  finishAndClose(nullAction());
}

bool YSActGoToDlg::windowShouldClose()
{
  winWillClose(nullAction());
  return true;
}

void YSActGoToDlg::finishAndClose(DDAction action)
{
  winWillClose(action);
  hide();
}

void YSActGoToDlg::restorePreviousDoc()
{
  // The source comes first; the portfolio is activated only if the source is gone or closing.
  if (const DVDoc source = sourceDoc())
    YuActiveDoc(source);
  else if (avDocPackage && avDocPackage != closing_)
    YuActiveDoc(avDocPackage);
  if (bInPackage) {
    if (avDocPackage && avDocPackage != closing_)
      YSGetPackageQueries().showPackageObj(avDocPackage, objFS);
    // Inside a portfolio the properties window is not brought back. winWillClose reads this value
    // afterwards, so the order of the two matters.
    bShowProperty = 0;
  }
}

void YSActGoToDlg::winWillClose(DDAction action)
{
  if (!isRequestOpen())
    return;
  // Taken first: a completion that starts another request must find this
  // one finished.
  const DVGoToActionDoneProc done = proc;
  void* const data = clientData;
  proc = nullptr;
  clientData = nullptr;

  // Has to run before the cleanup below, which clears pdDoc; sourceDoc() finds nothing after that.
  restorePreviousDoc();
  const DVDoc source = sourceDoc();
  _t_DVDestInfo* saved = destInfo;
  // Taken out of the member so that the cleanup doesn't free it: the view is restored only after
  // the callback.
  destInfo = nullptr;
  const int16_t showInspector = bShowProperty;
  winWillClose();

  done(source, action, data);
  if (source) {
    if (saved)
      DVPageViewUseDestInfo(DVDocGetPageView(source), saved);
    if (showInspector) {
      if (YSPropertyDlg* inspector = GetPropertyDlg(source, false)) {
        inspector->show();
        inspector->raise();
      }
    }
  }
  // Freed even if there is no source left to restore. The contents go first, then the block
  // itself.
  if (saved) {
    DVDestInfoDestroy(saved);
    DUfree(saved);
  }
}

void YSActGoToDlg::winWillClose()
{
  // Only a handle opened by show() is closed. An error from that is swallowed so that the rest of
  // the cleanup still runs.
  if (pdDoc && ownsReference_) {
    DURING
    DDDocClose(pdDoc);
    HANDLER
    END_HANDLER
  }
  pdDoc = nullptr;
  ownsReference_ = false;
  if (destInfo) {
    DVDestInfoDestroy(destInfo);
    DUfree(destInfo);
    destInfo = nullptr;
  }
  closes_.reset();
}

void YSActGoToDlg::docWillClose(DVDoc doc)
{
  if (!isRequestOpen() || !doc)
    return;
  // The source going, or the portfolio that shows it: nobody is left to
  // come back to, and the completion still hears of the request.
  if (doc != DVDocFromDDDoc(pdDoc) && doc != avDocPackage)
    return;
  // Set only for this one ending: sourceDoc() and restorePreviousDoc() then avoid the closing
  // document.
  closing_ = doc;
  finishAndClose(nullAction());
  closing_ = nullptr;
}

bool YSActGoToDlg::eventFilter(QObject* watched, QEvent* event)
{
  // The panel filters its own events, so keys the helper handles for the two buttons go no
  // further.
  if (watched == this && YSDialogHandleKey(event, btnSetLink_, btnCancel_))
    return true;
  return KeyboardNavigationPanel::eventFilter(watched, event);
}

void YSActGoToDlg::closeEvent(QCloseEvent* event)
{
  // Closing the window counts as Cancel: the callback gets a null action.
  if (isVisible())
    windowShouldClose();
  event->accept();
}
