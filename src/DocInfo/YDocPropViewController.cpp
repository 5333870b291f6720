/*
 * Runs the properties dialog from loading to writing back. Construction reads the document into
 * docInfo_, gives each page its part and adds the pages as tabs. OK collects the parts again, and
 * the result of each setter on docInfo_ decides whether that part is written to the document.
 * Cancel closes the window without collecting anything. The security page is the exception, as it
 * works on docInfo_ itself. Changing tabs resizes the surrounding window, and the loss of the
 * document closes it.
 */
#include "DocInfo/YDocPropViewController.h"

#include "Common/LocalizedString.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocImpl.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocumentRegistry.h"
#include "DVAPI/DVPageViewDraw.h"
#include "DVAPI/DVWindow.h"
#include "DVAPI/DVWindowHandle.h"
#include "DocInfo/YDocDescViewController.h"
#include "DocInfo/YDocInfo.h"
#include "DocInfo/YDocPropDocument.h"
#include "DocInfo/YDocPropPages.h"
#include "DocInfo/YuDocInfo.h"
#include "KeyboardNavigation/KeyboardNavigationRootItem.h"
#include "xmp/YAdditionalDataMgr.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <initializer_list>

namespace {

// Content size of each tab, in tab order.
constexpr int kTabSizes[6][2] = {{600, 578}, {600, 426}, {600, 283},
                                 {600, 342}, {600, 423}, {600, 120}};
// The window around a tab's content: tab strip, buttons and margins.
constexpr int kFrameWidth = 46;
constexpr int kFrameHeight = 121;

QString text(const char* key)
{
  return LocalizedString::Lookup(QString::fromLatin1(key));
}

// A maker that makes nothing gives the empty page.
template <class Page> Page* orEmpty(Page* made)
{
  return made ? made : new Page;
}

} // namespace

YDocPropViewController::YDocPropViewController(QWidget* parent)
    : QWidget(parent), docInfo_(std::make_unique<YDocInfo>())
{
  setObjectName(QStringLiteral("YDocPropViewControllerView"));
  tabView_ = new QTabWidget(this);
  okBtn_ = new QPushButton(text("IDS_DOCPROP_OK"), this);
  cancelBtn_ = new QPushButton(text("IDS_DOCPROP_CANCEL"), this);
  okBtn_->setDefault(true);
  connect(okBtn_, &QPushButton::clicked, this, [this] { okAction(); });
  connect(cancelBtn_, &QPushButton::clicked, this, [this] { cancelAction(); });

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cancelBtn_);
  buttons->addWidget(okBtn_);
  auto* box = new QVBoxLayout(this);
  // The window is sized per tab, whatever the pages would like.
  box->setSizeConstraint(QLayout::SetNoConstraint);
  box->addWidget(tabView_, 1);
  box->addLayout(buttons);

  // Adding the first tab makes it current and emits currentChanged. Connecting only afterwards
  // keeps tabDidSelect() out of the construction, when there is no window to size yet.
  buildPages();
  connect(tabView_, &QTabWidget::currentChanged, this, [this](int index) { tabDidSelect(index); });
}

YDocPropViewController::~YDocPropViewController() = default;

QString YDocPropViewController::title() const
{
  return text("IDS_DOCPROP_TITLE");
}

void YDocPropViewController::buildPages()
{
  // With no active document, the registry's current one is used. If that is missing too, docInfo_
  // is not loaded and the pages receive its initial contents.
  avDoc_ = DVAppGetActiveDoc();
  if (!avDoc_)
    if (DVDocumentRegistry* registry = DVCurrentDocumentRegistry())
      avDoc_ = registry->currentDocument();
  const bool inPackage = YDocPropInPackage(avDoc_);
  if (avDoc_)
    docInfo_->initDocInfo(DVDocToImpl(avDoc_)->pdDoc());

  YDocPropPageMaker& maker = YDocPropGetPageMaker();
  // The Description page is created directly and does not come from the maker, so installing
  // another maker leaves it as it is.
  descController_ = new YDocDescViewController;
  descController_->setDesc(docInfo_->desc());
  descController_->setAVDoc(avDoc_);
  secuController_ = orEmpty(maker.security());
  secuController_->setSecurityInfo(docInfo_.get());
  secuController_->setAVDoc(avDoc_);
  initialController_ = orEmpty(maker.initialView());
  initialController_->initWithInPackage(inPackage);
  initialController_->setInitalViewInfo(docInfo_->initialView());
  customController_ = orEmpty(maker.custom());
  customController_->setCustomArray(docInfo_->custom());
  customController_->setAVDoc(avDoc_);
  fontsController_ = orEmpty(maker.fonts());
  fontsController_->setAVDoc(avDoc_);
  advancedController_ = orEmpty(maker.advanced());
  advancedController_->setReadOption(docInfo_->readOption());
  advancedController_->setAVDoc(avDoc_);

  followDocument();

  // The order is fixed: kTabSizes and the numbers passed to setCurPage() use the same positions.
  // addTab() also gives each page its parent, and with it an owner.
  tabView_->addTab(descController_, descController_->tabTitle());
  tabView_->addTab(secuController_, text("IDS_DOCUINFO_SECURITY"));
  tabView_->addTab(initialController_, text("IDS_DOCUINFO_INITIAL_VIEW"));
  tabView_->addTab(customController_, text("IDS_DOCUINFO_CUSTOM"));
  tabView_->addTab(fontsController_, text("IDS_DOCUINFO_FONTS"));
  tabView_->addTab(advancedController_, text("IDS_DOCUINFO_ADVANCED"));
}

void YDocPropViewController::followDocument()
{
  // The document may go while the window is open (an action of the
  // document opened another in its place): the pages forget it and the
  // window closes without writing.
  auto* document = avDoc_ ? dynamic_cast<QObject*>(DVDocToImpl(avDoc_)) : nullptr;
  // A document object that is not a QObject cannot announce its end, so nothing is watched in that
  // case.
  if (!document)
    return;
  // With the dialog as context, Qt drops the connection when the dialog goes first. When the
  // signal comes, the document is already being destroyed, so the handler clears pointers and does
  // not call it.
  connect(document, &QObject::destroyed, this, [this] {
    avDoc_ = nullptr;
    descController_->setAVDoc(nullptr);
    // The initial-view page is not listed because buildPages() gives it no document.
    for (YDocPropPage* page : std::initializer_list<YDocPropPage*>{
             secuController_, customController_, fontsController_, advancedController_})
      page->setAVDoc(nullptr);
    closeWindow();
  });
}

// The cast turns -1 into 4294967295, which fails the same test as 5 does. A refused number leaves
// the current tab selected.
void YDocPropViewController::setCurPage(int32_t page)
{
  // Negative numbers are refused with the rest; the Advanced tab cannot be
  // the first one shown.
  if (static_cast<uint32_t>(page) <= 4)
    tabView_->setCurrentIndex(page);
}

// An index outside 0 to 5 gives an invalid size, which updateWindowSizeByTabIndex() takes as a
// sign to do nothing.
QSize YDocPropViewController::tabSize(int64_t index)
{
  if (index < 0 || index >= 6)
    return {};
  return {kTabSizes[index][0], kTabSizes[index][1]};
}

void YDocPropViewController::updateWindowSizeByTabIndex(int64_t index)
{
  QWidget* w = window();
  const QSize content = tabSize(index);
  // window() returns the dialog itself when nothing surrounds it, and the frame sums would not fit
  // then.
  if (w == this || !content.isValid())
    return;
  const QPoint topLeft = w->geometry().topLeft();
  // The first tab gives 600 + 46 = 646 by 578 + 121 = 699. A fixed size also keeps the user from
  // resizing the window.
  w->setFixedSize(content.width() + kFrameWidth, content.height() + kFrameHeight);
  // Puts the top left corner back if resizing moved it: from y 80 to y 60 the difference is +20,
  // so the window moves down by 20.
  if (w->geometry().topLeft() != topLeft)
    w->move(w->pos() + (topLeft - w->geometry().topLeft()));
}

void YDocPropViewController::tabDidSelect(int index)
{
  updateWindowSizeByTabIndex(index);
  // The new tab brings other controls into view, so the order for the Tab key is built again.
  // Windows without this interface are left alone.
  if (auto* root = dynamic_cast<KeyboardNavigationRootItem*>(window()))
    root->buildKeyViewLoop();
}

void YDocPropViewController::showEvent(QShowEvent* event)
{
  QWidget::showEvent(event);
  // The first sizing happens here, since the dialog had no surrounding window while it was being
  // built.
  updateWindowSizeByTabIndex(tabView_->currentIndex());
  QWidget* w = window();
  if (w == this)
    return;
  DVWindowUpdateAppearance(DVWindowFromQWidget(w));
  if (auto* root = dynamic_cast<KeyboardNavigationRootItem*>(w))
    root->buildKeyViewLoop();
}

void YDocPropViewController::updateDescription()
{
  if (!descController_)
    return;
  // The clone keeps the model from sharing an object that the page goes on editing.
  if (docInfo_->setDescription_(descController_->desc()->clone()))
    docInfo_->updateDescriptionToDoc();
}

// When the setter returns false, both the page and the document stay as they are.
void YDocPropViewController::updateCustom(const std::vector<YDocInfoCustomKeyPtr>& custom)
{
  if (!customController_ || !docInfo_->setCustom_(custom))
    return;
  // The page has to take the new list too: okAction() reads the list from the page, and would
  // otherwise write the old one back.
  customController_->updateCustom(custom);
  docInfo_->updateCustomToDoc();
}

std::vector<YDocInfoCustomKeyPtr> YDocPropViewController::customArray() const
{
  return customController_ ? customController_->customArray() : std::vector<YDocInfoCustomKeyPtr>();
}

void YDocPropViewController::okAction()
{
  // Comes before every write, so a refused page entry leaves the document untouched by this OK.
  const std::shared_ptr<YDocInfoInitialView> view = initialController_->initalViewInfo();
  // A go-to-page entry that names no page keeps the dialog open.
  if (!view)
    return;
  if (docInfo_->setInitialView_(view))
    docInfo_->updateInitialViewToDoc();

  updateDescription();

  if (docInfo_->setCustom_(customArray())) {
    docInfo_->updateCustomToDoc();
    YuResetAdditionalDataInPDDoc(docInfo_->pdDoc());
  }

  // Has to come before readOption(), because it copies the controls into the option that is read
  // next.
  advancedController_->onOK();
  if (const std::shared_ptr<YDocInfoReadOption> option = advancedController_->readOption()) {
    // Results 1 and 2 both write the option, and only 2 also redraws the page view; any other
    // result does neither.
    const int32_t changed = docInfo_->setReadOption(*option);
    if (changed == 1 || changed == 2)
      docInfo_->updateReadOption();
    // The pages are drawn again in the new binding.
    if (changed == 2)
      if (const DVPageView pageView = YDocPropPageViewOf(DVDocFromDDDoc(docInfo_->pdDoc())))
        DVPageViewInvalidateRect(pageView, nullptr);
  }
  YuNoteXmpLeftOut(docInfo_->pdDoc(), docInfo_->takeXmpLeftOut());
  closeWindow();
}

void YDocPropViewController::cancelAction()
{
  closeWindow();
}

// Shared by OK, Cancel and the loss of the document. Without a surrounding window it does nothing,
// and the dialog stays as it is.
void YDocPropViewController::closeWindow()
{
  if (window() != this)
    window()->close();
}
