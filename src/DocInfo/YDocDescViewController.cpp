/*
 * Shows the descriptive entries of a document with facts about its file and pages, and opens the
 * additional-metadata dialog. The page works on its own record, desc_: updateByDesc copies it into
 * the controls and desc() copies the controls back. setDesc and setAVDoc come first, then the
 * first showEvent runs loadView, which fills everything once. The facts are read from the engine
 * through pdDoc(), or from desc_ and the cloud location, and are not copied back.
 */
#include "DocInfo/YDocDescViewController.h"

#include "Common/EngineFrame.h"
#include "Common/FixedConv.h"
#include "Common/LocalizedString.h"
#include "Common/TimeConv.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocImpl.h"
#include "DVAPI/DVDocPerm.h"
#include "DVAPI/DVPageViewCoords.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPrefs.h"
#include "DVAPI/DVWindow.h"
#include "DVAPI/DVWindowHandle.h"
#include "DVAPI/ModalRunner.h"
#include "DocInfo/YDocAdditionalDataDialog.h"
#include "DocInfo/YDocInfoDesc.h"
#include "DocInfo/YDocPropDocument.h"
#include "DocInfo/YDocPropViewController.h"
#include "DocInfo/YSPathTextField.h"
#include "DocInfo/YSReveal.h"
#include "DocInfo/YuDocInfo.h"
#include "xmp/YAdditionalData.h"
#include "xmp/YAdditionalDataMgr.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <QDateTime>
#include <QDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace {

QString text(const char* key)
{
  return LocalizedString::Lookup(QString::fromLatin1(key));
}

QLabel* caption(const char* key, QWidget* parent)
{
  auto* label = new QLabel(text(key), parent);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

QLabel* valueLabel(QWidget* parent)
{
  auto* label = new QLabel(parent);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

// 1234567 -> "1,234,567".
QString groupedDigits(uint64_t value)
{
  QString digits = QString::number(value);
  // Works from the right, so the positions still to come are not shifted: 1234567 becomes 1234,567
  // at 4, then 1,234,567 at 1. Stopping above 0 keeps 123456 from getting a leading comma.
  for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
    digits.insert(at, u',');
  return digits;
}

} // namespace

YDocDescViewController::YDocDescViewController(QWidget* parent)
    : QWidget(parent), desc_(std::make_shared<YDocInfoDesc>())
{
  setObjectName(QStringLiteral("YDocDescViewController"));
  buildControls();
}

YDocDescViewController::~YDocDescViewController() = default;

QString YDocDescViewController::tabTitle() const
{
  return text("IDS_DOCUINFO_DESCRIPTION");
}

// A null desc gives an empty record, so desc_ can be used without a check. The controls are not
// refreshed: once the view has loaded, updateByDesc has to follow, or the next desc() copies the
// old texts over the new record.
void YDocDescViewController::setDesc(const std::shared_ptr<YDocInfoDesc>& desc)
{
  desc_ = desc ? desc->clone() : std::make_shared<YDocInfoDesc>();
}

// Answers the page's own record, not a clone, so a caller's changes to it are the page's too. The
// dates and other labels are read back as well, so a value set in desc_ alone is lost at the next
// call unless updateByDesc has shown it.
std::shared_ptr<YDocInfoDesc> YDocDescViewController::desc()
{
  if (viewLoaded_) {
    YDocInfoDesc& d = *desc_;
    d.title = titleField_->text();
    d.author = authorField_->text();
    d.subject = subjectField_->text();
    d.baseUrl = baseURLField_->text();
    d.keyword = keywordTextView_->toPlainText();
    d.createData = createdValueLabel_->text();
    d.modifyData = modifiedValueLabel_->text();
    d.creator = applicationValueLabel_->text();
    d.producer = producerValueLabel_->text();
    d.version = versionValueLabel_->text();
  }
  return desc_;
}

void YDocDescViewController::showEvent(QShowEvent* event)
{
  loadView();
  QWidget::showEvent(event);
  setLongTextTooltips();
}

void YDocDescViewController::loadView()
{
  if (viewLoaded_)
    return;
  // Set before updateByDesc, which does nothing while the flag is false.
  viewLoaded_ = true;
  updateByDesc();
  getPageSize();
  getFileName();
  getLocation();
  getTaggedPDF();
  getFastWebView();
  fileSizeValueLabel_->setText(getFileSize(desc_->fileSize));
  numberOfPagesValueLabel_->setText(QString::number(desc_->numofPages));
  connect(locationValueLabel_, &YSPathTextField::clicked, this,
          &YDocDescViewController::showInFinder);
  setCtrlStateByDoc();
}

void YDocDescViewController::buildControls()
{
  descBox_ = new QGroupBox(text("IDS_DOCDESC_DESCRIPTION"), this);
  advancedBox_ = new QGroupBox(text("IDS_DOCDESC_ADVANCED"), this);

  auto* d = new QGridLayout(descBox_);
  fileNameLabel_ = valueLabel(descBox_);
  titleField_ = new QLineEdit(descBox_);
  authorField_ = new QLineEdit(descBox_);
  subjectField_ = new QLineEdit(descBox_);
  keywordTextView_ = new QPlainTextEdit(descBox_);
  keywordTextView_->setTabChangesFocus(true);
  keywordTextView_->setFixedHeight(64);
  createdValueLabel_ = valueLabel(descBox_);
  modifiedValueLabel_ = valueLabel(descBox_);
  applicationValueLabel_ = valueLabel(descBox_);
  applicationValueLabel_->setWordWrap(true);
  additionalButton_ = new QPushButton(text("IDS_DOCDESC_ADDITIONAL_METADATA"), descBox_);
  connect(additionalButton_, &QPushButton::clicked, this, [this] { addtionalBtnAction(); });
  // The additional-metadata dialog comes with its own controller.
  additionalButton_->setEnabled(YDocGetAdditionalDataMaker() != nullptr);
  int row = 0;
  // Both grids share the row counter through the reference capture; it is set back to 0 before the
  // second grid is filled.
  const auto add = [&](QGridLayout* grid, const char* key, QWidget* value) {
    grid->addWidget(caption(key, grid->parentWidget()), row, 0);
    grid->addWidget(value, row++, 1);
  };
  add(d, "IDS_DOCDESC_FILE", fileNameLabel_);
  add(d, "IDS_DOCDESC_TITLE", titleField_);
  add(d, "IDS_DOCDESC_AUTHOR", authorField_);
  add(d, "IDS_DOCDESC_SUBJECT", subjectField_);
  add(d, "IDS_DOCDESC_KEYWORDS", keywordTextView_);
  add(d, "IDS_DOCDESC_CREATED", createdValueLabel_);
  add(d, "IDS_DOCDESC_MODIFIED", modifiedValueLabel_);
  add(d, "IDS_DOCDESC_APPLICATION", applicationValueLabel_);
  d->addWidget(additionalButton_, row++, 1, Qt::AlignRight);
  d->setColumnStretch(1, 1);

  auto* a = new QGridLayout(advancedBox_);
  row = 0;
  baseURLField_ = new QLineEdit(advancedBox_);
  producerValueLabel_ = valueLabel(advancedBox_);
  producerValueLabel_->setWordWrap(true);
  versionValueLabel_ = valueLabel(advancedBox_);
  locationValueLabel_ = new YSPathTextField(advancedBox_);
  fileSizeValueLabel_ = valueLabel(advancedBox_);
  pageSizeValueLabel_ = valueLabel(advancedBox_);
  numberOfPagesValueLabel_ = valueLabel(advancedBox_);
  taggedPDFValueLabel_ = valueLabel(advancedBox_);
  faseWebViewValueLabel_ = valueLabel(advancedBox_);
  add(a, "IDS_DOCDESC_BASE_URL", baseURLField_);
  add(a, "IDS_DOCDESC_PRODUCER", producerValueLabel_);
  add(a, "IDS_DOCDESC_VERSION", versionValueLabel_);
  add(a, "IDS_DOCDESC_LOCATION", locationValueLabel_);
  add(a, "IDS_DOCDESC_FILE_SIZE", fileSizeValueLabel_);
  add(a, "IDS_DOCDESC_PAGE_SIZE", pageSizeValueLabel_);
  add(a, "IDS_DOCDESC_NUMBER_OF_PAGES", numberOfPagesValueLabel_);
  add(a, "IDS_DOCDESC_TAGGED_PDF", taggedPDFValueLabel_);
  add(a, "IDS_DOCDESC_FAST_WEB_VIEW", faseWebViewValueLabel_);
  a->setColumnStretch(1, 1);

  auto* box = new QVBoxLayout(this);
  // Keeps the layout from forcing its minimum size on the page.
  box->setSizeConstraint(QLayout::SetNoConstraint);
  box->addWidget(descBox_);
  box->addWidget(advancedBox_);
  box->addStretch(1);
}

// The counterpart of desc(), over the same fields. A field added to desc() only would be
// overwritten from a control that was never filled.
void YDocDescViewController::updateByDesc()
{
  if (!viewLoaded_)
    return;
  const YDocInfoDesc& d = *desc_;
  titleField_->setText(d.title);
  authorField_->setText(d.author);
  subjectField_->setText(d.subject);
  baseURLField_->setText(d.baseUrl);
  keywordTextView_->setPlainText(d.keyword);
  createdValueLabel_->setText(d.createData);
  modifiedValueLabel_->setText(d.modifyData);
  applicationValueLabel_->setText(d.creator);
  producerValueLabel_->setText(d.producer);
  versionValueLabel_->setText(d.version);
}

// Null when there is no document; the methods that fill the page size, tagged and fast-web-view
// labels test for that before they enter the engine.
DDDoc YDocDescViewController::pdDoc() const
{
  return avDoc_ ? DVDocToImpl(avDoc_)->pdDoc() : nullptr;
}

// The byte count is built first and the rounded figure put in front: 1536 gives 1.50 kilobytes
// before (1,536 ...). Megabytes start at 1,000,000 but divide by 1,048,576, so exactly 1,000,000
// shows as 0.95. Below 1,024 the byte count stands alone with its leading blank.
QString YDocDescViewController::getFileSize(uint64_t bytes)
{
  // The whole 64-bit count: files of 4 GiB and more keep their size.
  QString result = QStringLiteral(" (%1 %2)").arg(groupedDigits(bytes), text("IDS_DOCINFO_BYTE"));
  const auto figure = [bytes](float unit, const char* key) {
    return QString::asprintf("%.2f ", static_cast<double>(static_cast<float>(bytes) * unit)) +
           text(key);
  };
  if (bytes >= 1000000)
    result.prepend(figure(1.0f / 1048576.0f, "IDS_DOCINFO_MB"));
  else if (bytes >= 1024)
    result.prepend(figure(1.0f / 1024.0f, "IDS_DOCINFO_KB"));
  return result;
}

int32_t YDocDescViewController::rotationOfMatrix(const _t_DUFixedMatrix& m)
{
  // With a and d both zero the axes are exchanged, a quarter turn, and the sign of b tells which
  // one. An all-zero matrix would also land here and answer 90, which is why getPageSize passes
  // null for it.
  if (m.a == 0 && m.d == 0)
    return m.b < 0 ? 270 : 90;
  if (m.b != 0 || m.c != 0)
    return 0;
  // Device y runs downwards while page y runs upwards, so an upright page has a negative d.
  // Matrices that are not a multiple of a quarter turn have already answered 0.
  return m.d < 0 ? 0 : 180;
}

// A crop box of 612 by 792 points gives 8.50 x 11.00 for units 1; with a total rotation of 90 or
// 270 the sides are exchanged to 11.00 x 8.50. With pageRotate 90 and a matrix turning by 180, the
// view adds 90, the total is 180 and the sides stay. Adding 360 before the second remainder keeps
// the view's share from being negative: 0 - 270 becomes 90.
QString YDocDescViewController::pageSizeText(const _t_DUFixedRect& cropBox, int32_t pageRotate,
                                             const _t_DUFixedMatrix* viewMatrix, int32_t units)
{
  _t_DURealRect r;
  FixedRectToRealRect(&cropBox, &r);
  float width = std::fabs(r.right - r.left);
  float height = std::fabs(r.bottom - r.top);
  // Our page view's matrix already turns by the page's own rotation; the
  // view's share is what it adds.
  const int32_t viewRotate =
      viewMatrix ? ((rotationOfMatrix(*viewMatrix) - pageRotate) % 360 + 360) % 360 : 0;
  const int32_t total = (pageRotate + viewRotate) % 360;
  if (total == 90 || total == 270)
    std::swap(width, height);
  const char* unitKey = "IDS_GENERIC_POINT";
  float factor = 1.0f;
  switch (units) {
  case 1:
    factor = 1.0f / 72.0f;
    unitKey = "IDS_GENERIC_INCH";
    break;
  case 2:
    factor = 25.4f / 72.0f;
    unitKey = "IDS_GENERIC_MM";
    break;
  case 3:
    factor = 2.54f / 72.0f;
    unitKey = "IDS_GENERIC_CM";
    break;
  default:
    break;
  }
  const QString unit = text(unitKey);
  return QString::asprintf("%.2f ", static_cast<double>(width * factor)) + unit +
         QString::asprintf(" x %.2f ", static_cast<double>(height * factor)) + unit;
}

void YDocDescViewController::getPageSize()
{
  const DDDoc doc = pdDoc();
  if (!doc)
    return;
  const DVPageView view = YDocPropPageViewOf(avDoc_);
  _t_DUFixedRect crop{};
  int16_t rotate = 0;
  // The crop box and rotation are copied out before the page is released, so they can be used
  // after the frame. If the call answers false, the label stays as it was.
  if (!CallInEngineFrame([&] {
        DDPage page = DDDocAcquirePage(doc, DVPageViewGetCurPageNo(view));
        DDPageGetCropBox(page, &crop);
        rotate = DDPageGetRotate(page);
        DDPageRelease(page);
      }))
    return;
  _t_DUFixedMatrix matrix{};
  if (view)
    DVPageViewGetPageToDevMatrix(view, &matrix);
  // A page the view has not laid out yet answers an empty matrix, which
  // says nothing about the view's rotation.
  const bool laidOut = matrix.a != 0 || matrix.b != 0 || matrix.c != 0 || matrix.d != 0;
  pageSizeValueLabel_->setText(pageSizeText(crop, rotate, laidOut ? &matrix : nullptr,
                                            static_cast<int32_t>(DVAppGetPreference(39))));
}

// A cloud item shows its drive name; otherwise the last component of the path is used.
void YDocDescViewController::getFileName()
{
  const CloudItemURL cloud = YDocPropCloudURL(avDoc_);
  fileNameLabel_->setText(!cloud.isEmpty() ? cloud.cloudDriveItemName()
                                           : QFileInfo(desc_->pathName).fileName());
}

void YDocDescViewController::getLocation()
{
  const CloudItemURL cloud = YDocPropCloudURL(avDoc_);
  if (!cloud.isEmpty()) {
    locationValueLabel_->setText(YDocPropCloudName(cloud));
    return;
  }
  const QString path = desc_->pathName;
  // "/a/b.pdf" gives "/a". For "/b.pdf" the slash is at 0 and one character is kept, so the root
  // shows as "/" and not as nothing. A path without a slash gives an empty location.
  const qsizetype slash = path.lastIndexOf(u'/');
  locationValueLabel_->setText(slash < 0 ? QString() : path.left(slash == 0 ? 1 : slash));
}

// The result is set only in the last step, so a missing StructTreeRoot or MarkInfo, or a frame
// that ends early, leaves it false.
bool YDocDescViewController::IsTaggedPDF(DDDoc doc)
{
  bool tagged = false;
  CallInEngineFrame([&] {
    const DabObj root = DabDocGetRoot(DDDocGetDabDoc(doc));
    if (DabObjGetType(DabDictGet(root, DUAtomFromString("StructTreeRoot"))) == DAB_T_NULL)
      return;
    const DabObj markInfo = DabDictGet(root, DUAtomFromString("MarkInfo"));
    if (DabObjGetType(markInfo) == DAB_T_NULL)
      return;
    tagged = DabBooleanValue(DabDictGet(markInfo, DUAtomFromString("Marked"))) != 0;
  });
  return tagged;
}

void YDocDescViewController::getTaggedPDF()
{
  const DDDoc doc = pdDoc();
  taggedPDFValueLabel_->setText(text(doc && IsTaggedPDF(doc) ? "IDS_YES" : "IDS_NO"));
}

void YDocDescViewController::getFastWebView()
{
  const DDDoc doc = pdDoc();
  // Stays false, shown as No, without a document or when the engine call does not complete.
  bool optimized = false;
  if (doc)
    CallInEngineFrame([&] { optimized = DDDocIsOptimizedDoc(doc) != 0; });
  faseWebViewValueLabel_->setText(text(optimized ? "IDS_YES" : "IDS_NO"));
}

void YDocDescViewController::setCtrlStateByDoc()
{
  const bool editable = DVDocPermRequest(avDoc_, 1, 4) != 0;
  titleField_->setEnabled(editable);
  authorField_->setEnabled(editable);
  subjectField_->setEnabled(editable);
  baseURLField_->setEnabled(editable);
  // Read-only and not disabled, so that long keywords can still be scrolled and selected. The
  // window colour as background then marks the field as not editable.
  keywordTextView_->setReadOnly(!editable);
  QPalette palette = keywordTextView_->palette();
  palette.setColor(QPalette::Base, palette.color(editable ? QPalette::Base : QPalette::Window));
  keywordTextView_->setPalette(palette);
}

void YDocDescViewController::showInFinder()
{
  YSRevealInFileManager(desc_->pathName);
}

// Measures the text wrapped to the label's present width, with a height too large to matter. The
// tooltip is set when more than one and a half label heights are needed: at 16 pixels, a text of
// 32 gets one and a text of 20 does not.
void YDocDescViewController::setLongTextTooltips()
{
  for (QLabel* label : {applicationValueLabel_, producerValueLabel_}) {
    if (!label)
      continue;
    const QFontMetricsF metrics(label->font());
    const QRectF needed =
        metrics.boundingRect(QRectF(0, 0, label->width(), 1e6), Qt::TextWordWrap, label->text());
    if (needed.height() > 1.5 * label->height())
      label->setToolTip(label->text());
  }
}

void YDocDescViewController::addtionalBtnAction()
{
  YDocAdditionalDataMaker* maker = YDocGetAdditionalDataMaker();
  if (!maker)
    return;
  // desc() writes the controls into desc_ itself, so the old state is cloned first to tell whether
  // the user has edited anything. Only then is the modification date moved to the present,
  // converted from the PDF form to the form the label shows; if it cannot be parsed, the old date
  // stays.
  const std::shared_ptr<YDocInfoDesc> before = desc_->clone();
  desc();
  if (!before->equal(*desc_)) {
    const QString now =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("'D:'yyyyMMddHHmmss'Z'"));
    _t_DUTimeRec record{};
    if (ASTimeFromPDFTime(now, &record))
      desc_->modifyData = DateTimeString(&record);
  }

  // The page may sit several widgets deep in the properties dialog. Without such an ancestor
  // dialog stays null, and the custom entries are neither passed on nor updated.
  YDocPropViewController* dialog = nullptr;
  for (QWidget* w = parentWidget(); w && !dialog; w = w->parentWidget())
    dialog = qobject_cast<YDocPropViewController*>(w);
  std::unique_ptr<YDocAdditionalDataDialog> metadata = maker->make();
  metadata->setDesc(desc_);
  metadata->setAVDoc(avDoc_);
  if (dialog)
    metadata->setCustomArray(dialog->customArray());

  // Paired with DVAppEndModal below; a return added in between would leave the application in its
  // modal state.
  DVAppBeginModal(nullptr);
  // Declared after metadata and so destroyed before it, which keeps the references captured by the
  // handler below valid for as long as the window can receive the signal.
  QDialog window(this->window());
  // The window takes the dialog's title; a title bar and a close button, no
  // minimising and no resizing by hand.
  window.setWindowTitle(metadata->view()->windowTitle());
  window.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowCloseButtonHint);
  auto* box = new QVBoxLayout(&window);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSizeConstraint(QLayout::SetFixedSize);
  box->addWidget(metadata->view());
  DVWindowUpdateAppearance(DVWindowFromQWidget(&window));
  // The document may go while the metadata shows (the properties window
  // follows it): the metadata window closes unconfirmed.
  if (auto* document = avDoc_ ? dynamic_cast<QObject*>(DVDocToImpl(avDoc_)) : nullptr)
    connect(document, &QObject::destroyed, &window, [&metadata, &window] {
      metadata->setAVDoc(nullptr);
      window.reject();
    });
  const int answer = ModalRunner::current().run(window);
  // Asked for after the window has closed, so that a setAVDoc made while it ran is taken into
  // account.
  const DDDoc doc = pdDoc();
  if (answer == 1) {
    // The edited values go straight into desc_, so the controls have to be refreshed before
    // anything calls desc() again.
    if (metadata->getDocInfoDes(*desc_)) {
      updateByDesc();
      if (dialog)
        dialog->updateDescription();
    }
    // A packet without custom properties says nothing of them (they were
    // too many to store there and stay in the Info dictionary): the page
    // keeps its list rather than take an empty one and delete them.
    if (dialog)
      if (const std::shared_ptr<YAdditionalData> model = YuGetAdditionalDataFromPDDoc(doc))
        if (model->hasCustomGroup())
          dialog->updateCustom(model->getCustomArray());
  } else {
    // What the metadata dialog changed in the cached model is discarded.
    YuResetAdditionalDataInPDDoc(doc);
  }
  // The window deletes its children when it is destroyed at the end of this method. Detaching the
  // view first leaves it to metadata.
  box->removeWidget(metadata->view());
  metadata->view()->setParent(nullptr);
  DVAppEndModal();
  // Needed after a cancel too: the modification date may have been changed above, and the next
  // desc() would put the label's old text back over it.
  updateByDesc();
}
