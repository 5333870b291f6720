/*
 * Shows a member's icon, name, size and date under a row of tool buttons whose plain callbacks
 * find the view through a void pointer. The member is held weakly, so a command locks it first and
 * stops when it or its attachment is gone. Preview writes the member's bytes to a temporary copy,
 * reads an image from that copy and shows it in a separate window, and falls back to Open when no
 * image comes out. Window and copy are dropped together when the pane is hidden or destroyed, and
 * a later preview writes a new copy.
 */
#include "UIPortfolio/YSPortfolioAttachBaseViewController.h"

#include "Common/AlertShortcuts.h"
#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "Common/YuTempPath.h"
#include "DVAPI/DVImageResources.h"
#include "Document/YSDoc.h"
#include "Package/PackageInfo.h"
#include "Package/PackageTempFile.h"
#include "ToolBar/YSToolButton.h"
#include "UIPortfolio/PortfolioAttachEntry.h"
#include "UIToolbar/YSToolButtonView.h"
#include "UIUtil/YSLayout.h"

#include "BuildinPanel/Attachment/AttachOpen.h"

#include <folvane/dd.h>

#include <QFile>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

using View = YSPortfolioAttachBaseViewController;

// The pointer must be the one InitToolBar registered, of exactly this class. The class has two
// bases, so the address of its PackageDataNotify part would be cast back wrongly.
View& viewOf(void* data)
{
  return *static_cast<View*>(data);
}

template <void (View::*Command)()> void send(void* data)
{
  (viewOf(data).*Command)();
}

// The method is a template argument, so each query becomes a plain function that fits the tool
// bar's callback type, with the view passed as data.
template <bool (View::*Ask)() const> DUBool ask(void* data)
{
  return DUBool((viewOf(data).*Ask)() & 0xFF);
}

struct ButtonRow {
  const char* helpKey;
  const char* image;
  DVComputeStateProc enabled;
  DVExecuteProc execute;
};

// The order here is the order of the buttons on the bar.
const ButtonRow kButtons[] = {
    {"IDS_PREVIEW_IN_PORTFOLIOP", "preview_28", &ask<&View::PreviewAttachEnabled>,
     &send<&View::PreviewAttach>},
    {"attachment_toolbar_help_open", "portfolio_attach_open_28", &ask<&View::OpenAttachEnabled>,
     &send<&View::OpenAttach>},
    {"attachment_toolbar_help_save", "portfolio_attach_save_28", &ask<&View::SaveAttachEnabled>,
     &send<&View::SaveAttach>},
};

QString localized(const char* key)
{
  return LocalizedString::Lookup(QString::fromLatin1(key));
}

} // namespace

YSPortfolioAttachBaseViewController*
YSPortfolioAttachBaseViewController::createWithDoc(YSDoc* doc, const PackageNode::Ptr& attachItem,
                                                   bool isPackage, PortfolioCmdDelegate* delegate)
{
  return new YSPortfolioAttachBaseViewController(doc, attachItem, isPackage, delegate);
}

// The labels stand between two equal stretches, which keeps them vertically centred below the tool
// bar. InitToolBar needs toolbarview_ and fillFields needs the labels, so both run last.
YSPortfolioAttachBaseViewController::YSPortfolioAttachBaseViewController(
    YSDoc* doc, const PackageNode::Ptr& node, bool isPackage, PortfolioCmdDelegate* delegate)
    : mDoc(doc), mAttachItem(node), mIsPackage(isPackage), mDelegate(delegate)
{
  setObjectName(QStringLiteral("PortfolioPreview"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  toolbarview_ = new QWidget(this);
  toolbarview_->setObjectName(QStringLiteral("PortfolioPreviewToolBar"));
  layout->addWidget(toolbarview_);
  layout->addStretch(1);
  image_ = new QLabel(this);
  image_->setAlignment(Qt::AlignCenter);
  name_ = new QLabel(this);
  name_->setObjectName(QStringLiteral("PortfolioPreviewName"));
  size_ = new QLabel(this);
  size_->setObjectName(QStringLiteral("PortfolioPreviewSize"));
  lastmodify_ = new QLabel(this);
  lastmodify_->setObjectName(QStringLiteral("PortfolioPreviewDate"));
  for (QLabel* label : {image_, name_, size_, lastmodify_}) {
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
  }
  layout->addStretch(1);
  InitToolBar();
  fillFields();
}

// The window would go with its parent anyway, but the copy on disk has no owner except this view.
YSPortfolioAttachBaseViewController::~YSPortfolioAttachBaseViewController()
{
  closePreview();
}

void YSPortfolioAttachBaseViewController::InitToolBar()
{
  toolbarLayout_ = new QHBoxLayout(toolbarview_);
  toolbarLayout_->setContentsMargins(4, 0, 4, 0);
  toolbarLayout_->setSpacing(int(YSLayout::panelToolbarSpacing()));
  toolbarview_->setFixedHeight(int(YSLayout::panelToolbarHeight()));
  // Ignoring the horizontal size hint keeps the buttons' total width from becoming a minimum width
  // of the pane.
  toolbarview_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  for (const ButtonRow& row : kButtons) {
    auto button = std::make_shared<YSToolButton>();
    QImage icon = LoadImage(row.image, "svg");
    if (!icon.isNull())
      button->setAVIcon(&icon);
    button->setHelpString(localized(row.helpKey));
    button->setComputeEnabledProc(row.enabled, this);
    button->setExecuteProc(row.execute, this);
    toolBar_.addButton(button);
  }
  for (int i = 0; i < toolBar_.getNumButtons(); ++i) {
    auto* view = new YSToolButtonView(toolBar_.getButtonByIndex(i), toolbarview_);
    toolbarLayout_->addWidget(view, 0, Qt::AlignLeading | Qt::AlignVCenter);
    view->validate();
  }
  toolbarLayout_->addStretch(1);
}

// Runs at construction and at each show, so changes made while the pane was hidden are picked up.
// When the node is gone the last texts stay.
void YSPortfolioAttachBaseViewController::fillFields()
{
  const PackageNode::Ptr node = mAttachItem.lock();
  if (!node)
    return;
  image_->setPixmap(node->GetThumbnail().pixmap(64, 64));
  name_->setText(node->GetName());
  size_->setText(node->GetSizeStr());
  lastmodify_->setText(node->GetLastModifiedStr());
}

void YSPortfolioAttachBaseViewController::showEvent(QShowEvent* event)
{
  fillFields();
  QWidget::showEvent(event);
}

void YSPortfolioAttachBaseViewController::hideEvent(QHideEvent* event)
{
  closePreview();
  QWidget::hideEvent(event);
}

// The pane follows the portfolio's colours, looked up at each paint so an
// appearance change shows at once.
void YSPortfolioAttachBaseViewController::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  painter.fillRect(rect(), NavTabBackgroundColor());
}

// The pointer is compared with the locked member before it is used, so a notice about another node
// changes nothing here. The title of an open preview keeps the old name until the next Preview.
void YSPortfolioAttachBaseViewController::OnNodePropertyChanged(PackageNode* node)
{
  const PackageNode::Ptr shown = mAttachItem.lock();
  if (node && shown.get() == node)
    name_->setText(node->GetName());
}

void YSPortfolioAttachBaseViewController::PreviewAttach()
{
  AVAlertNoteString(localized("portfolio_nonpdf_child_modify_not_save"));
  const PackageNode::Ptr node = mAttachItem.lock();
  if (!node || !node->GetAttach())
    return;
  const QString path = ensurePreviewCopy();
  if (path.isEmpty())
    return;
  // The reader's allocation limit keeps a hostile image from taking the
  // memory.
  QImageReader reader(path);
  // Must be set before reading: it applies the orientation stored in the file, so that a photo
  // taken sideways shows upright.
  reader.setAutoTransform(true);
  const QImage picture = reader.canRead() ? reader.read() : QImage();
  // A member that is no image, or one that fails to decode, ends here and is opened the way the
  // Open button does it.
  if (picture.isNull()) {
    OpenAttach();
    return;
  }
  if (!preview_) {
    // The window flag makes this child a separate window that still dies with the pane. Closing it
    // deletes it, which clears the QPointer, so the next Preview builds a new one; the copy on
    // disk stays until the pane hides.
    auto* window = new QScrollArea(this);
    window->setWindowFlags(Qt::Window);
    window->setObjectName(QStringLiteral("PortfolioImagePreview"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setAlignment(Qt::AlignCenter);
    window->setWidget(new QLabel(window));
    preview_ = window;
  }
  // The casts hold because preview_ is set in one place, just above, to a scroll area around a
  // label.
  auto* label = static_cast<QLabel*>(static_cast<QScrollArea*>(preview_.data())->widget());
  label->setPixmap(QPixmap::fromImage(picture));
  label->adjustSize();
  preview_->setWindowTitle(node->GetName());
  // Width and height are capped separately: a picture of 1600 x 500 gives a window of 904 x 504
  // and is scrolled sideways.
  preview_->resize(picture.size().boundedTo(QSize(900, 700)) + QSize(4, 4));
  preview_->show();
  preview_->raise();
}

QString YSPortfolioAttachBaseViewController::ensurePreviewCopy()
{
  // A copy that has vanished from disk is written again rather than reported.
  if (!previewCopy_.isEmpty() && QFile::exists(previewCopy_))
    return previewCopy_;
  const PackageNode::Ptr node = mAttachItem.lock();
  if (!node || !node->GetAttach())
    return {};
  const QByteArray bytes = PortfolioMemberBytes(node->GetAttach()->GetFilespecCosObject());
  const QString path = YuGetTempFilePath(node->GetName());
  if (path.isEmpty())
    return {};
  QFile out(path);
  // A short write counts as a failure. The partial file is removed and previewCopy_ stays empty,
  // so a later call tries again instead of reading half a member.
  if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
    out.close();
    DeleteTempFileOfPackage(QFile::encodeName(path).constData());
    return {};
  }
  previewCopy_ = path;
  return previewCopy_;
}

// May run twice, on hide and again in the destructor: deleting the window clears the QPointer and
// the path is emptied, so the second run finds nothing to do. The window goes before the file it
// was made from.
void YSPortfolioAttachBaseViewController::closePreview()
{
  if (preview_)
    delete preview_.data();
  if (!previewCopy_.isEmpty())
    DeleteTempFileOfPackage(QFile::encodeName(previewCopy_).constData());
  previewCopy_.clear();
}

void YSPortfolioAttachBaseViewController::OpenAttach()
{
  const PackageNode::Ptr node = mAttachItem.lock();
  if (!mDoc || !node || !node->GetAttach())
    return;
  // Starts as refused, so the member opens only when the engine call has really put a nonzero
  // answer here.
  int32_t authorised = 0;
  CallInEngineFrame([&] { authorised = DDDocFilterAuthorize(mDoc->pdDoc()); });
  if (!authorised)
    return;
  const YSAttachItem item = PortfolioAttachEntry(*node->GetAttach());
  OpenAttachFile(mDoc->dvDoc(), &item);
}

void YSPortfolioAttachBaseViewController::SaveAttach()
{
  const PackageNode::Ptr node = mAttachItem.lock();
  if (!node || !node->GetAttach())
    return;
  const YSAttachItem item = PortfolioAttachEntry(*node->GetAttach());
  // Unlike Open, saving does not stop when the document is gone; it passes null in its place.
  SaveAttachFile(mDoc ? mDoc->pdDoc() : nullptr, &item);
}
