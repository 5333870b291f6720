/*
 * Builds and runs a modal dialog that shows a package node's properties: five read-only values and
 * a description that can be edited when modifying is allowed. Construction creates the whole
 * window and fills it from the node, so runModal only has to size, centre and run it. OK and
 * Cancel both end the run through the window's done, but only OK changes ret and may change
 * mDescription. The node itself is not written here; an edited description stays in mDescription.
 */
#include "UIPortfolio/YSPortfolioFileInfoWindowController.h"

#include "Common/LocalizedString.h"
#include "DVAPI/ModalRunner.h"
#include "Dialog/YSDialogKeys.h"
#include "Dialog/YSDialogPlacement.h"
#include "Items/PortfolioTextFilter.h"
#include "KeyboardNavigation/KeyboardNavigationButton.h"
#include "KeyboardNavigation/KeyboardNavigationTextField.h"
#include "KeyboardNavigation/KeyboardNavigationWindow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QString localized(const char* key)
{
  return LocalizedString::Lookup(QString::fromLatin1(key));
}

// In grid row order: the first five titles pair with the value labels listed in loadWindow, the
// sixth with the description field. A change of order has to be made in both places.
const char* const kTitleKeys[6] = {"IDS_PACKAGE_FIELD_NAME",
                                   "IDS_PACKAGE_FIELD_SIZE",
                                   "IDS_PACKAGE_FIELD_MODIFIED",
                                   "IDS_PACKAGE_FIELD_CREATION_DATE",
                                   "IDS_PACKAGE_FIELD_COMPRESSED_SIZE",
                                   "IDS_PACKAGE_FIELD_DESC"};

} // namespace

std::unique_ptr<YSPortfolioFileInfoWindowController>
YSPortfolioFileInfoWindowController::createWithPackageNode(const PackageNode::Ptr& node,
                                                           bool canModify)
{
  return std::unique_ptr<YSPortfolioFileInfoWindowController>(
      new YSPortfolioFileInfoWindowController(node, canModify));
}

// mDescription starts as the node's full text, so it holds the unchanged description until OK
// replaces it. A null node gives an empty one.
YSPortfolioFileInfoWindowController::YSPortfolioFileInfoWindowController(
    const PackageNode::Ptr& node, bool modify)
    : mNode(node), mDescription(node ? node->GetDescription() : QString()), canModify(modify)
{
  loadWindow();
}

// This body runs before window_ is destroyed, so the event filter and the base class's window
// pointer are dropped while the window still exists.
YSPortfolioFileInfoWindowController::~YSPortfolioFileInfoWindowController()
{
  if (window_)
    window_->removeEventFilter(this);
  setWindow(nullptr);
}

void YSPortfolioFileInfoWindowController::loadWindow()
{
  window_ = std::make_unique<KeyboardNavigationWindow>(nullptr, Qt::Dialog);
  window_->setObjectName(QStringLiteral("YSPortfolioFileInfoWindowController"));
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(6);
  // Addresses of the members, so the loop below creates each label directly in its field.
  QLabel** values[5] = {&nameValue_, &sizeValue_, &modifTimeValue_, &createTimeValue_,
                        &compressSizeValue_};
  // Rows 0 to 4 get a title and a value label; row 5 gets only its title, as the description field
  // is placed there afterwards.
  for (int row = 0; row < 6; ++row) {
    titles_[row] = new QLabel;
    grid->addWidget(titles_[row], row, 0, Qt::AlignRight | Qt::AlignVCenter);
    if (row < 5) {
      *values[row] = new QLabel;
      (*values[row])->setTextInteractionFlags(Qt::TextSelectableByMouse);
      grid->addWidget(*values[row], row, 1);
    }
  }
  descValue_ = new KeyboardNavigationTextField;
  descValue_->setObjectName(QStringLiteral("descValue"));
  descValue_->setMinimumWidth(280);
  grid->addWidget(descValue_, 5, 1);
  okBtn_ = new KeyboardNavigationButton;
  okBtn_->setObjectName(QStringLiteral("okBtn"));
  cancelBtn_ = new KeyboardNavigationButton;
  cancelBtn_->setObjectName(QStringLiteral("cancelBtn"));
  connect(okBtn_, &QAbstractButton::clicked, this, &YSPortfolioFileInfoWindowController::OnClickOK);
  connect(cancelBtn_, &QAbstractButton::clicked, this,
          &YSPortfolioFileInfoWindowController::OnClickCancel);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cancelBtn_);
  buttons->addWidget(okBtn_);
  // The widgets were created without a parent; adding their layouts to the window's own layout
  // makes the window their owner.
  auto* layout = new QVBoxLayout(window_.get());
  layout->setContentsMargins(20, 20, 20, 20);
  layout->setSpacing(15);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  setWindow(window_.get());
  window_->installEventFilter(this);
  // Has to come last: it writes into the labels, field and buttons created above.
  windowDidLoad();
}

void YSPortfolioFileInfoWindowController::windowDidLoad()
{
  KeyboardNavigationWindowController::windowDidLoad();
  window_->setWindowTitle(localized("portfolio_file_properties_title"));
  for (int row = 0; row < 6; ++row)
    titles_[row]->setText(localized(kTitleKeys[row]) + QLatin1Char(':'));
  okBtn_->setText(localized("generic_ok"));
  cancelBtn_->setText(localized("generic_cancel"));
  if (mNode) {
    nameValue_->setText(mNode->GetName());
    sizeValue_->setText(mNode->GetSizeStr());
    modifTimeValue_->setText(mNode->GetLastModifiedStr());
    createTimeValue_->setText(mNode->GetCreatedStr());
    compressSizeValue_->setText(mNode->GetCompressedSizeStr());
  }
  // Kept as the reference OnClickOK compares with to tell whether the user changed the text.
  shownDescription_ = PortfolioOneLine(mNode ? mNode->GetDescription() : QString());
  descValue_->setText(shownDescription_);
  descValue_->setReadOnly(!canModify);
  PortfolioFilterLineEdit(descValue_);
}

// Returns ret rather than the dialog's own result code. The window is sized before centring,
// because a later resize would move it off centre.
int64_t YSPortfolioFileInfoWindowController::runModal()
{
  window_->adjustSize();
  YSCenterWindow(window_.get());
  DVRunModalDialog(*window_);
  return ret;
}

// After an edit of even one letter, the field's whole single-line text replaces the description,
// including the parts the user left alone.
void YSPortfolioFileInfoWindowController::OnClickOK()
{
  // An untouched description keeps its line breaks: OK alone must not
  // rewrite it.
  if (descValue_->text() != shownDescription_)
    mDescription = descValue_->text();
  ret = 1;
  window_->done(1);
}

// Leaves ret and mDescription as they are, so text typed into the field is dropped.
void YSPortfolioFileInfoWindowController::OnClickCancel()
{
  window_->done(0);
}

bool YSPortfolioFileInfoWindowController::eventFilter(QObject* watched, QEvent* event)
{
  if (watched == window_.get()) {
    // An answer from the helper, true or false, is final; only without one does the event go on to
    // the base class. The lambda gives the helper the same cancel path as the button.
    if (const auto answer = YSDialogFilterPanelEvent(event, window_.get(), okBtn_, cancelBtn_,
                                                     [this] { OnClickCancel(); }))
      return *answer;
  }
  return KeyboardNavigationWindowController::eventFilter(watched, event);
}
