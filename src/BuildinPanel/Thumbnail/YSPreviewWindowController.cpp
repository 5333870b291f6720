/*
 * Draws one document page into an image and shows it in a modal window with page navigation.
 * runModal stores the document and page count and shows the first page; after that the buttons and
 * the page field all go through showPage, which keeps the page number in range, and updatePreview,
 * which refreshes view, buttons and text together. The view remembers what it last drew and skips
 * a repeated request. Page numbers are 0-based inside and 1-based in the page field. Engine calls
 * run inside CallInEngineFrame, whose false answer is treated as failure.
 */
#include "BuildinPanel/Thumbnail/YSPreviewWindowController.h"

#include "BuildinPanel/Thumbnail/YSAcquiredPage.h"
#include "Common/EngineFrame.h"
#include "Common/FixedConv.h"
#include "Common/LocalizedString.h"
#include "Common/RealMatrix.h"
#include "Common/YSLocalizedFormat.h"
#include "DVAPI/ModalRunner.h"
#include "Dialog/YSDialogPlacement.h"
#include "KeyboardNavigation/KeyboardNavigationButton.h"
#include "KeyboardNavigation/KeyboardNavigationPanel.h"
#include "KeyboardNavigation/KeyboardNavigationTextField.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace {

// The engine's drawing budget per step, in its interval units.
constexpr int32_t kDrawInterval = 200;
constexpr int32_t kDrawFlags = DD_DRAW_ANNOTS;
constexpr DUFixed kLineScale = 0x10000;

QString localized(const char* key)
{
  return LocalizedString::Lookup(QLatin1String(key));
}

} // namespace

// Answers a null image when there is no document, when the image cannot be allocated or when
// drawing cannot begin. Once drawing has begun the image is returned whatever the final status, so
// it may be only partly drawn.
QImage DrawPreviewPageImage(DDDoc doc, int32_t page, int16_t rotation, int32_t boxWidth,
                            int32_t boxHeight)
{
  if (!doc)
    return {};
  QImage image;
  void* drawing = nullptr;
  const bool begun = CallInEngineFrame([&] {
    YSAcquiredPage held(doc, page);
    _t_DUFixedRect crop{};
    DDPageGetCropBox(held.get(), &crop);
    // The floor of 0.01 keeps an empty crop box from causing a division by zero below.
    float w = std::max(DUFixedToFloat(crop.right - crop.left), 0.01f);
    float h = std::max(DUFixedToFloat(crop.top - crop.bottom), 0.01f);
    // The page's own rotation and the extra one add up; at 90 or 270 the page lies on its side, so
    // width and height change places before fitting.
    const int r = (DDPageGetRotate(held.get()) + rotation) % 360;
    if (r % 180 != 0)
      std::swap(w, h);
    // The smaller ratio makes the whole page fit. A 612 by 792 page in a 318 by 398 box gets 398 /
    // 792, about 0.5025, and so an image of 308 by 398.
    const float s = std::min(static_cast<float>(boxWidth) / w, static_cast<float>(boxHeight) / h);
    const int32_t bw = std::max(1, static_cast<int32_t>(std::floor(w * s + 0.5f)));
    const int32_t bh = std::max(1, static_cast<int32_t>(std::floor(h * s + 0.5f)));
    image = QImage(bw, bh, QImage::Format_RGBA8888_Premultiplied);
    // Leaves drawing null, which the check after the frame turns into a null image.
    if (image.isNull())
      return;
    image.fill(Qt::white);

    _t_DURealMatrix matrix{};
    ASRealMatrixIdentity(&matrix);
    // Takes the opposite angle: 90 becomes 270, and 0 stays 0.
    ASRealMatrixRotate(&matrix, static_cast<int16_t>((360 - r) % 360));
    // Uses the rounded pixel sizes instead of s, so that the page fills the image exactly: 308 /
    // 612 across in the example above.
    ASRealMatrixScale(&matrix, static_cast<float>(bw) / w, static_cast<float>(bh) / h);
    _t_DURealRect box{};
    FixedRectToRealRect(&crop, &box);
    _t_DURealRect moved{};
    DURealMatrixTransformRect(&moved, &matrix, &box);
    // Rotation moves the box away from the origin and may swap its edges, so the smaller of each
    // pair is brought to 0.
    ASRealMatrixTranslate(&matrix, -std::min(moved.left, moved.right),
                          -std::min(moved.bottom, moved.top));
    const _t_RipDeviceInfo device = YSPreviewDeviceInfo(bw, bh);
    // The engine writes straight into the image's memory over several later steps, so image must
    // stay alive and unshared until the drawing has ended.
    drawing = DDPageDrawBegin(held.get(), &matrix, kDrawFlags, nullptr, 0, &device, image.bits(),
                              nullptr, nullptr, kLineScale);
  });
  if (!begun || !drawing)
    return {};
  int16_t status = DD_DRAW_STATUS_ERROR;
  do {
    // A failed step may leave the previous MORE in status; without the reset the loop would go on
    // with the failed drawing.
    if (!CallInEngineFrame([&] { status = DDPageDrawInterval(drawing, kDrawInterval); }))
      status = DD_DRAW_STATUS_ERROR;
  } while (status == DD_DRAW_STATUS_MORE || status > DD_DRAW_STATUS_DONE);
  // Ends the drawing after a failure too, passing on the last status. The error list it may return
  // is ours to free.
  CallInEngineFrame([&] {
    if (void* errors = DDPageDrawEndEx(drawing, status))
      DUfree(errors);
  });
  return image;
}

YSPreviewView::YSPreviewView(QWidget* parent) : QWidget(parent)
{
  setObjectName(QStringLiteral("previewView"));
  setMinimumSize(320, 400);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  imageView_ = new QLabel;
  imageView_->setObjectName(QStringLiteral("imageView"));
  imageView_->setAlignment(Qt::AlignCenter);
  layout->addWidget(imageView_, 1, Qt::AlignCenter);
}

// Forgets only what was drawn, so that the next page is drawn afresh; the label keeps its picture
// until then.
void YSPreviewView::clear()
{
  pdDoc_ = nullptr;
  pageNum_ = -1;
  viewRotate_ = 0;
}

// Size and screen scale are not part of the comparison, so resizing alone does not redraw. The
// request is stored before drawing, so a page that failed is not tried again until another is
// asked for or clear is called.
void YSPreviewView::setPreviewPage(DDDoc doc, int32_t pageNum, int16_t viewRotate)
{
  if (doc == pdDoc_ && pageNum == pageNum_ && viewRotate == viewRotate_)
    return;
  pdDoc_ = doc;
  pageNum_ = pageNum;
  viewRotate_ = viewRotate;
  // A widget has no window handle before its native window exists; the scale is then taken as 1.
  const QWindow* shownIn = QWidget::window()->windowHandle();
  const qreal scale = shownIn ? shownIn->devicePixelRatio() : 1.0;
  // Before the first layout the size may be below the minimum. With 320 by 400 at scale 2 the box
  // becomes 638 by 798 pixels.
  const QSize box = minimumSize().expandedTo(size());
  const auto pw = static_cast<int32_t>(std::floor(box.width() * scale)) - 2;
  const auto ph = static_cast<int32_t>(std::floor(box.height() * scale)) - 2;
  ++renders_;
  QImage image = DrawPreviewPageImage(doc, pageNum, viewRotate, pw, ph);
  // Hiding the label keeps the previous page from passing for this one.
  if (image.isNull()) {
    imageView_->hide();
    return;
  }
  // Makes Qt show the device pixels at logical size: 638 pixels at scale 2 take up 319.
  image.setDevicePixelRatio(scale);
  imageView_->setPixmap(QPixmap::fromImage(image));
  imageView_->show();
}

// The panel has no parent and belongs to panel_; the widgets become its children through the
// layouts, so they need no deletion.
YSPreviewWindowController::YSPreviewWindowController()
    : panel_(std::make_unique<KeyboardNavigationPanel>(nullptr, Qt::Dialog))
{
  panel_->setObjectName(QStringLiteral("YSPreviewWindowController"));
  panel_->setWindowTitle(localized("pagedlg_title_preview"));
  auto* content = new QVBoxLayout(panel_.get());
  content->setContentsMargins(18, 18, 18, 18);
  editFile_ = new KeyboardNavigationTextField;
  editFile_->setObjectName(QStringLiteral("editFile"));
  editFile_->setReadOnly(true);
  content->addWidget(editFile_);
  previewView_ = new YSPreviewView;
  content->addWidget(previewView_, 1);

  const auto button = [](const char* key, const char* name) {
    auto* made = new KeyboardNavigationButton(localized(key));
    made->setObjectName(QLatin1String(name));
    return made;
  };
  auto* nav = new QHBoxLayout;
  nav->addWidget(btnFirst_ = button("pagedlg_button_first", "btnFirst"));
  nav->addWidget(btnPrev_ = button("pagedlg_button_previous", "btnPrev"));
  editPage_ = new KeyboardNavigationTextField;
  editPage_->setObjectName(QStringLiteral("editPage"));
  editPage_->setAlignment(Qt::AlignCenter);
  editPage_->setMinimumWidth(120);
  nav->addWidget(editPage_, 1);
  nav->addWidget(btnNext_ = button("pagedlg_button_next", "btnNext"));
  nav->addWidget(btnLast_ = button("pagedlg_button_last", "btnLast"));
  content->addLayout(nav);
  auto* close = new QHBoxLayout;
  close->addStretch(1);
  close->addWidget(btnClose_ = button("generic_close", "btnClose"));
  content->addLayout(close);

  connect(btnFirst_, &QAbstractButton::clicked, this, &YSPreviewWindowController::firstClicked);
  connect(btnPrev_, &QAbstractButton::clicked, this, &YSPreviewWindowController::prevClicked);
  connect(btnNext_, &QAbstractButton::clicked, this, &YSPreviewWindowController::nextClicked);
  connect(btnLast_, &QAbstractButton::clicked, this, &YSPreviewWindowController::lastClicked);
  connect(btnClose_, &QAbstractButton::clicked, this, &YSPreviewWindowController::closeClicked);
  setWindow(panel_.get());
  panel_->installEventFilter(this);
  // Must come after the widgets are made, since it connects editPage_.
  windowDidLoad();
}

// Runs before panel_ deletes the window, so the base class is not left pointing at it.
YSPreviewWindowController::~YSPreviewWindowController()
{
  if (panel_)
    panel_->removeEventFilter(this);
  setWindow(nullptr);
}

void YSPreviewWindowController::windowDidLoad()
{
  KeyboardNavigationWindowController::windowDidLoad();
  connect(editPage_, &QLineEdit::editingFinished, this,
          &YSPreviewWindowController::controlTextDidEndEditing);
}

// Answers kNoDocument for a null document, one without pages or a failed count, and otherwise 1
// however the window was closed. The document must stay open throughout, as each page is drawn
// when it is turned to.
int64_t YSPreviewWindowController::runModal(DDDoc doc, const QString& filePath)
{
  int32_t pages = 0;
  if (doc)
    CallInEngineFrame([&] { pages = DDDocGetNumPages(doc); });
  if (pages < 1)
    return kNoDocument;
  pdDoc_ = doc;
  filePath_ = filePath;
  pageNum_ = 0;
  numPages_ = pages;
  editFile_->setText(filePath_);
  panel_->adjustSize();
  YSCenterWindow(panel_.get());
  updatePreview();
  DVRunModalDialog(*panel_);
  return 1;
}

// Callers may pass a page just outside the range: going back from page 0 gives -1, which becomes
// 0. The inner max keeps the upper bound from falling below the lower, which std::clamp does not
// allow.
void YSPreviewWindowController::showPage(int32_t page)
{
  pageNum_ = std::clamp(page, 0, std::max(numPages_ - 1, 0));
  updatePreview();
}

void YSPreviewWindowController::firstClicked()
{
  showPage(0);
}

void YSPreviewWindowController::prevClicked()
{
  showPage(pageNum_ - 1);
}

void YSPreviewWindowController::nextClicked()
{
  showPage(pageNum_ + 1);
}

void YSPreviewWindowController::lastClicked()
{
  showPage(numPages_ - 1);
}

void YSPreviewWindowController::closeClicked()
{
  panel_->done(1);
}

void YSPreviewWindowController::controlTextDidEndEditing()
{
  // The leading number of what was typed.
  const QString text = editPage_->text().trimmed();
  // The field normally holds the formatted text with the page count, so reading stops at the first
  // character that is not a digit. "12abc" gives 12 and so index 11; text without a leading digit
  // gives 0, which is raised to page 1.
  qsizetype digits = 0;
  while (digits < text.size() && text.at(digits).isDigit())
    ++digits;
  // Nine digits at most keep the number small enough to convert; longer input is cut and then
  // limited to the last page.
  const int64_t typed = text.left(std::min<qsizetype>(digits, 9)).toLongLong();
  showPage(static_cast<int32_t>(std::clamp<int64_t>(typed, 1, std::max(numPages_, 1))) - 1);
}

// Rewrites the page field even when the page is unchanged, which replaces whatever was typed. With
// a single page all four navigation buttons are off.
void YSPreviewWindowController::updatePreview()
{
  previewView_->setPreviewPage(pdDoc_, pageNum_);
  btnFirst_->setEnabled(pageNum_ > 0);
  btnPrev_->setEnabled(pageNum_ > 0);
  btnNext_->setEnabled(pageNum_ < numPages_ - 1);
  btnLast_->setEnabled(pageNum_ < numPages_ - 1);
  editPage_->setText(YSLocalizedFormat(
      "thumbnail_pageofnum", {QString::number(pageNum_ + 1), QString::number(numPages_)}));
}
