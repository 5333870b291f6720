/*
 * Hosts the Description and Advanced pages over one XMP model obtained from the document. The
 * widgets are built on the first call of view, so the document and the description have to be set
 * before it. The pages exchange data through the model: switching to the tree writes the fields
 * into it, and switching back reads them out again. Confirming settles the fields, stores a
 * modified model in the document and ends the window, after which getDocInfoDes can hand the
 * result to the caller.
 */
#include "DocInfo/YDocAdditionalDataViewController.h"

#include "Common/LocalizedString.h"
#include "DVAPI/DVDocOpen.h"
#include "DocInfo/YDocAdditionalAdvancedViewController.h"
#include "DocInfo/YDocAdditionalDescViewController.h"
#include "DocInfo/YDocInfoXMP.h"
#include "DocInfo/YuDocInfo.h"
#include "xmp/YAdditionalData.h"
#include "xmp/YAdditionalDataMgr.h"
#include "xmp/YDocInfoMapping.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QString text(const char* key)
{
  return LocalizedString::Lookup(QString::fromLatin1(key));
}

} // namespace

YDocAdditionalDataViewController::YDocAdditionalDataViewController()
{
  setObjectName(QStringLiteral("YDocAdditionalDataViewController"));
  setWindowTitle(text("IDS_ADDITIONAL_XMP_TITLE"));
}

QWidget* YDocAdditionalDataViewController::view()
{
  if (!loaded_)
    viewDidLoad();
  return this;
}

void YDocAdditionalDataViewController::setAVDoc(DVDoc doc)
{
  avDoc_ = doc;
  pdDoc_ = doc ? DVDocGetDDDoc(doc) : nullptr;
}

// Looks the model up from pdDoc_, since xmpData_ is null until initXmpData has run. setAVDoc must
// therefore come first.
void YDocAdditionalDataViewController::setCustomArray(
    const std::vector<YDocInfoCustomKeyPtr>& custom)
{
  if (const std::shared_ptr<YAdditionalData> model = YuGetAdditionalDataFromPDDoc(pdDoc_))
    model->setCustomArray(custom);
}

void YDocAdditionalDataViewController::viewDidLoad()
{
  loaded_ = true;
  catalogOutlineView_ = new QListWidget(this);
  catalogOutlineView_->addItem(text("IDS_DOCUINFO_DESCRIPTION"));
  catalogOutlineView_->addItem(text("IDS_DOCUINFO_ADVANCED"));
  catalogOutlineView_->setFixedWidth(140);
  tabView_ = new QStackedWidget(this);
  okBtn_ = new QPushButton(text("IDS_DOCPROP_OK"), this);
  cancelBtn_ = new QPushButton(text("IDS_DOCPROP_CANCEL"), this);
  okBtn_->setDefault(true);

  descController_ = new YDocAdditionalDescViewController(this);
  descController_->setAVDoc(avDoc_);
  advancedController_ = new YDocAdditionalAdvancedViewController(this);
  advancedController_->setAVDoc(avDoc_);
  // Has to follow the creation of the Advanced page, which it hands the model to, and precede that
  // page's viewDidLoad, which builds the tree from it.
  initXmpData();
  tabView_->addWidget(descController_);
  tabView_->addWidget(advancedController_);
  descController_->viewDidLoad();
  advancedController_->viewDidLoad();

  auto* pages = new QHBoxLayout;
  pages->addWidget(catalogOutlineView_);
  pages->addWidget(tabView_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cancelBtn_);
  buttons->addWidget(okBtn_);
  auto* box = new QVBoxLayout(this);
  if (xmpData_ && xmpData_->isCut()) {
    auto* note = new QLabel(text("IDS_ADDITIONAL_XMP_CUT"), this);
    note->setObjectName(QStringLiteral("xmpCutNote"));
    note->setWordWrap(true);
    box->addWidget(note);
  }
  box->addLayout(pages, 1);
  box->addLayout(buttons);

  catalogOutlineView_->setCurrentRow(0);
  // Called directly because the row signal is not connected yet; connecting before setCurrentRow
  // would load the page twice.
  showPage(0);
  connect(catalogOutlineView_, &QListWidget::currentRowChanged, this, [this](int row) {
    // One row stays selected at all times.
    if (row < 0) {
      // This emits the signal again with the index of the page still shown, so showPage runs from
      // the nested call and the outer one just returns.
      catalogOutlineView_->setCurrentRow(tabView_->currentIndex());
      return;
    }
    showPage(row);
  });
  connect(okBtn_, &QPushButton::clicked, this, [this] { okAction(); });
  connect(cancelBtn_, &QPushButton::clicked, this, [this] { cancelAction(); });
}

void YDocAdditionalDataViewController::initXmpData()
{
  xmpData_ = YuGetAdditionalDataFromPDDoc(pdDoc_);
  // A document without a packet gets an empty one here, or the edits made
  // in the dialog would have no tree to go into and never be written.
  startedPacket_ = xmpData_ && xmpData_->startEmptyPacket();
  if (xmpData_) {
    if (const std::shared_ptr<YDocInfoXMP> info = xmpData_->genearteDocInfo()) {
      // The description given to setDesc is laid over the values generated from the packet, and
      // the result goes back into the tree so that both pages start from it.
      if (desc_)
        assignDocInfoToXMP(info.get(), desc_.get(), 0);
      xmpData_->setDocInfoToXML(info);
    }
  }
  advancedController_->setXmpData(xmpData_);
}

void YDocAdditionalDataViewController::showPage(int index)
{
  if (index == 0) {
    // Deleting or merging on the Advanced page may have changed the model, so the fields are
    // filled anew.
    descController_->initWithDocInfoData(xmpData_);
  } else if (index == 1) {
    // The typed values must be in the model before the tree is generated, or the rows would show
    // the old ones.
    descController_->saveToDocInfoData(xmpData_);
    advancedController_->updateTree();
  }
  tabView_->setCurrentIndex(index);
}

void YDocAdditionalDataViewController::okAction()
{
  // On the Advanced page the fields may be older than the model, and saving them would undo what
  // was done there, so they are reloaded. On the Description page the typing has not reached the
  // model yet and is saved.
  if (catalogOutlineView_->currentRow() != 0)
    descController_->initWithDocInfoData(xmpData_);
  else
    descController_->saveToDocInfoData(xmpData_);
  descController_->saveToPrefsDoc();
  // An unmodified model is not written. If this dialog started its packet, that packet is dropped
  // again.
  if (xmpData_ && xmpData_->isModified())
    YuNoteXmpLeftOut(pdDoc_, YuSaveAdditionalDataToPDDoc(pdDoc_, 0, 0));
  else if (xmpData_ && startedPacket_)
    xmpData_->dropPacket();
  retModal_ = 1;
  endWindow();
}

void YDocAdditionalDataViewController::cancelAction()
{
  retModal_ = 0;
  endWindow();
}

void YDocAdditionalDataViewController::endWindow()
{
  // window() is the top-level ancestor. If that is not a QDialog, nothing is closed and retModal_
  // alone records the outcome.
  if (auto* dialog = qobject_cast<QDialog*>(window()))
    dialog->done(retModal_);
}

// Without a model desc stays untouched. Otherwise it is filled whether or not anything changed;
// the result reports the modified state alone.
bool YDocAdditionalDataViewController::getDocInfoDes(YDocInfoDesc& desc)
{
  if (!xmpData_)
    return false;
  if (const std::shared_ptr<YDocInfoXMP> info = xmpData_->genearteDocInfo())
    assignXMPToDocInfo(&desc, info.get());
  return xmpData_->isModified();
}

void YDocInstallAdditionalDataMaker()
{
  class Maker final : public YDocAdditionalDataMaker {
  public:
    std::unique_ptr<YDocAdditionalDataDialog> make() override
    {
      return std::make_unique<YDocAdditionalDataViewController>();
    }
  };
  // Static because the installed pointer does not own it and must stay valid after this function
  // returns. Calling again installs the same object.
  static Maker maker;
  YDocSetAdditionalDataMaker(&maker);
}
