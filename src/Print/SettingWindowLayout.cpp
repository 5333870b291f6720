// The print settings dialog's window: its controls, titles and layout.
#include "Print/SettingWindowController.h"

#include "Common/LocalizedString.h"
#include "KeyboardNavigation/KeyboardNavigationPanel.h"
#include "Print/PreviewView.h"
#include "Print/SettingWidgets.h"
#include "Print/Utility/CNumberFormatters.h"
#include "Print/Utility/CStepper.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace SettingWidgets;

namespace {

// An on/off mode button with its tool tip.
QPushButton* modeButton(const char* key, const char* name)
{
  // The button is a free widget until a layout takes it.
  auto* button = named(new QPushButton(title(key)), name);
  // A click flips the button's own checked state before the clicked signal goes out, and no button
  // group links the four modes. Clicking the active mode therefore switches it off, and the click
  // handler has to set all four states again.
  button->setCheckable(true);
  // The tip's key is the title's key plus "_tip", so "print_page_type_size" looks up
  // "print_page_type_size_tip". A new mode needs both strings. The temporary string lives until
  // the whole statement ends, so the c_str() pointer stays valid during the lookup.
  button->setToolTip(localized((std::string(key) + "_tip").c_str()));
  return button;
}

} // namespace

// Creates the controls section by section, nests their layouts, then connects the signals. Widgets
// made without a parent get one when their layout is attached to a box or to the window, so a
// control left out of every layout would have no owner. The outlet pointers stay valid only as
// long as panel_ lives. Values from the settings record are not filled in here.
void SettingWindowController::buildWindow()
{
  // There is no Qt parent, so panel_ alone owns the window and, through it, the controls.
  panel_ = std::make_unique<KeyboardNavigationPanel>(nullptr, Qt::Dialog);
  KeyboardNavigationPanel* window = panel_.get();
  window->setObjectName(QStringLiteral("SettingWindowController"));
  window->setWindowTitle(localized("print_setting_wnd_title"));

  // The printer section.
  boxPrinter = box("print_section_printer", "boxPrinter");
  labelDeviceName = label("print_printer_name", "labelDeviceName");
  listDevice = named(new QComboBox, "listDevice");
  labelDeviceState = label("print_printer_state", "labelDeviceState");
  valueDeviceState = named(new QLabel, "valueDeviceState");
  labelDeviceType = label("print_printer_type", "labelDeviceType");
  valueDeviceType = named(new QLabel, "valueDeviceType");
  btnDeviceProperty =
      named(new QPushButton(localized("print_printer_properties")), "btnDeviceProperty");
  labelCopys = label("print_print_copies", "labelCopys");
  // Neither this field nor the resolution box is connected below. Their numbers come back through
  // onIntegerInputValueChanged, told apart by kCopiesTag and kImageDpiTag.
  editCopys = named(new QLineEdit, "editCopys");
  editCopys->setFixedWidth(60);
  stepperCopys = named(new CStepper, "stepperCopys");
  chkCollate = checkBox("print_print_collate", "chkCollate");
  chkPrintBothSides = checkBox("print_setting_duplex", "chkPrintBothSides");
  radioFlipLongEdge = radio("print_duplex_longedge", "radioFlipLongEdge");
  radioFlipShortEdge = radio("print_duplex_shortedge", "radioFlipShortEdge");
  // A button group is exclusive by default: checking one edge clears the other, and
  // setChecked(false) on the checked one does nothing. To change the edge, check the other button.
  auto* flips = new QButtonGroup(boxPrinter);
  flips->addButton(radioFlipLongEdge);
  flips->addButton(radioFlipShortEdge);
  // Four columns: captions in 0, values from 1 on, the properties button in 3. The two-sided row
  // spans all four.
  auto* printer = new QGridLayout(boxPrinter);
  printer->addWidget(labelDeviceName, 0, 0);
  printer->addWidget(listDevice, 0, 1, 1, 2);
  printer->addWidget(btnDeviceProperty, 0, 3);
  printer->addWidget(labelDeviceState, 1, 0);
  printer->addWidget(valueDeviceState, 1, 1, 1, 3);
  printer->addWidget(labelDeviceType, 2, 0);
  printer->addWidget(valueDeviceType, 2, 1, 1, 3);
  auto* copies = new QHBoxLayout;
  copies->addWidget(editCopys);
  copies->addWidget(stepperCopys);
  copies->addWidget(chkCollate);
  copies->addStretch(1);
  printer->addWidget(labelCopys, 3, 0);
  printer->addLayout(copies, 3, 1, 1, 3);
  auto* duplex = new QHBoxLayout;
  duplex->addWidget(chkPrintBothSides);
  duplex->addWidget(radioFlipLongEdge);
  duplex->addWidget(radioFlipShortEdge);
  duplex->addStretch(1);
  printer->addLayout(duplex, 4, 0, 1, 4);

  // Content.
  labelPrintContent = label("print_print_content", "labelPrintContent");
  // The order fixes the indexes: 0 document and comments, 1 document only, 2 form fields. Code
  // that reads or sets the current index depends on it.
  listPrintContent = popUp({"print_print_content_document_and_comments",
                            "print_print_content_document", "print_print_content_form_fields"},
                           "listPrintContent");

  // Pages.
  boxPrintRange = box("print_section_range", "boxPrintRange");
  radioRangeAllPages = radio("print_range_all", "radioRangeAllPages");
  radioRangeCurrentPage = radio("print_range_current", "radioRangeCurrentPage");
  radioRangeCurrentView = radio("print_range_view", "radioRangeCurrentView");
  radioRangeCustom = radio("print_range_custom", "radioRangeCustom");
  // Radio states follow the record, not each other.
  for (QRadioButton* r :
       {radioRangeAllPages, radioRangeCurrentPage, radioRangeCurrentView, radioRangeCustom})
    r->setAutoExclusive(false);
  editRangeCustom = named(new QLineEdit, "editRangeCustom");
  // The field owns the validator. With one set, QLineEdit emits editingFinished only for text the
  // validator finds acceptable, which also decides when an editing pass can end.
  editRangeCustom->setValidator(new PageRangeFormatter(editRangeCustom));
  labelSubset = label("print_range_subset", "labelSubset");
  // Indexes are 0 for all pages, 1 for odd and 2 for even.
  listSubset =
      popUp({"print_range_subset_allpages", "print_range_subset_odd", "print_range_subset_even"},
            "listSubset");
  chkReversePages = checkBox("print_range_reverse_pages", "chkReversePages");
  auto* range = new QGridLayout(boxPrintRange);
  range->addWidget(radioRangeAllPages, 0, 0);
  range->addWidget(radioRangeCurrentPage, 0, 1);
  range->addWidget(radioRangeCurrentView, 0, 2);
  range->addWidget(radioRangeCustom, 1, 0);
  range->addWidget(editRangeCustom, 1, 1, 1, 2);
  range->addWidget(labelSubset, 2, 0);
  range->addWidget(listSubset, 2, 1);
  range->addWidget(chkReversePages, 2, 2);

  // Page handling: the four modes, each a tab the panels fill.
  boxPrintHandle = box("print_section_page_format", "boxPrintHandle");
  btnSizeMode = modeButton("print_page_type_size", "btnSizeMode");
  btnPosterMode = modeButton("print_page_type_poster", "btnPosterMode");
  btnMultipleMode = modeButton("print_page_type_multi", "btnMultipleMode");
  btnBookletMode = modeButton("print_page_type_booklet", "btnBookletMode");
  btnIntroduce = named(new QPushButton(QStringLiteral("?")), "btnIntroduce");
  btnIntroduce->setFixedWidth(24);
  tabPrintHandle = named(new QTabWidget, "tabPrintHandle");
  // With the tab bar hidden, the mode buttons take its place as the visible way to switch pages.
  tabPrintHandle->tabBar()->hide();
  // The tab order must match the mode numbers connected below: size 0, poster 1, multiple 2,
  // booklet 3. The pages start out empty.
  for (const char* name : {"sizePanel", "posterPanel", "multiplePanel", "bookletPanel"})
    tabPrintHandle->addTab(named(new QWidget, name), QString());
  auto* modes = new QHBoxLayout;
  for (QPushButton* b : {btnSizeMode, btnPosterMode, btnMultipleMode, btnBookletMode})
    modes->addWidget(b);
  modes->addWidget(btnIntroduce);
  modes->addStretch(1);
  auto* handle = new QVBoxLayout(boxPrintHandle);
  handle->addLayout(modes);
  handle->addWidget(tabPrintHandle);

  // Print as image and to a file.
  chkPrintAsImage = checkBox("print_to_image", "chkPrintAsImage");
  labelDPI = label("print_to_image_dpi", "labelDPI");
  editImageDPI = named(new QComboBox, "editImageDPI");
  editImageDPI->setEditable(true);
  // Without this, pressing Enter on a typed resolution would add it to the list as a new item.
  editImageDPI->setInsertPolicy(QComboBox::NoInsert);
  chkPrintToFile = checkBox("print_to_file", "chkPrintToFile");
  // The gap is a widget kept in a field, so its height can change after the layout exists. It
  // starts at dpiTopCons_, which is 10 by default; the value with two-sided controls is 57.
  dpiSpacer_ = named(new QWidget, "dpiTopSpacer");
  dpiSpacer_->setFixedHeight(dpiTopCons_);
  auto* image = new QHBoxLayout;
  image->addWidget(chkPrintAsImage);
  image->addWidget(labelDPI);
  image->addWidget(editImageDPI);
  image->addStretch(1);
  image->addWidget(chkPrintToFile);

  // The preview.
  boxPreview = box("print_section_preview", "boxPreview");
  previewViewReal = named(new QWidget, "previewViewReal");
  previewViewReal->setMinimumSize(260, 320);
  // The view fills its slot through a layout without margins, so resizing previewViewReal resizes
  // the preview.
  previewView = new PreviewView(previewViewReal);
  auto* slot = new QVBoxLayout(previewViewReal);
  slot->setContentsMargins(0, 0, 0, 0);
  slot->addWidget(previewView);
  btnFirstPage = named(new QPushButton(QStringLiteral("|<")), "btnFirstPage");
  btnPrevPage = named(new QPushButton(QStringLiteral("<")), "btnPrevPage");
  btnNextPage = named(new QPushButton(QStringLiteral(">")), "btnNextPage");
  btnLastPage = named(new QPushButton(QStringLiteral(">|")), "btnLastPage");
  auto* navigation = new QHBoxLayout;
  navigation->addStretch(1);
  for (QPushButton* b : {btnFirstPage, btnPrevPage, btnNextPage, btnLastPage})
    navigation->addWidget(b);
  navigation->addStretch(1);
  auto* preview = new QVBoxLayout(boxPreview);
  // The stretch of 1 gives spare height to the preview, while the navigation row keeps its own.
  preview->addWidget(previewViewReal, 1);
  preview->addLayout(navigation);

  btnOK = named(new QPushButton(localized("generic_ok")), "btnOK");
  btnOK->setDefault(true);
  btnCancel = named(new QPushButton(localized("generic_cancel")), "btnCancel");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnCancel);
  buttons->addWidget(btnOK);

  auto* content = new QHBoxLayout;
  content->addWidget(labelPrintContent);
  content->addWidget(listPrintContent);
  content->addStretch(1);
  auto* left = new QVBoxLayout;
  left->addWidget(boxPrinter);
  left->addLayout(content);
  left->addWidget(boxPrintRange);
  // Page handling is the only stretching item in this column, so it takes the extra height when
  // the window grows.
  left->addWidget(boxPrintHandle, 1);
  left->addWidget(dpiSpacer_);
  left->addLayout(image);
  auto* columns = new QHBoxLayout;
  // Width is shared 3 to 2 where the controls' minimum sizes allow: of 1000 pixels, about 600 go
  // to the settings and 400 to the preview.
  columns->addLayout(left, 3);
  columns->addWidget(boxPreview, 2);
  auto* top = new QVBoxLayout(window);
  // Attaching the columns to the window's layout gives the boxes and loose controls the window as
  // their parent.
  top->addLayout(columns, 1);
  top->addLayout(buttons);

  connect(btnOK, &QPushButton::clicked, this, &SettingWindowController::OnClickOK);
  connect(btnCancel, &QPushButton::clicked, this, &SettingWindowController::OnClickCancel);
  // Both activated and clicked fire on user action, not on setCurrentIndex or setChecked. Code can
  // thus update the controls from the record without calling these handlers again.
  connect(listPrintContent, &QComboBox::activated, this,
          &SettingWindowController::OnPrintContentChange);
  connect(chkPrintAsImage, &QCheckBox::clicked, this,
          &SettingWindowController::OnClickPrintAsImage);
  connect(chkPrintToFile, &QCheckBox::clicked, this, &SettingWindowController::OnClickPrintToFile);
  const std::pair<QPushButton*, int> modeButtons[] = {
      {btnSizeMode, 0}, {btnPosterMode, 1}, {btnMultipleMode, 2}, {btnBookletMode, 3}};
  // The index is copied into the lambda because the array is local and gone by the time of a
  // click.
  for (const auto& [button, index] : modeButtons)
    connect(button, &QPushButton::clicked, this, [this, i = index] { OnPageHandleModeChanged(i); });
  connect(btnIntroduce, &QPushButton::clicked, this, &SettingWindowController::OnClickIntroduce);
  const std::pair<QPushButton*, int32_t> steps[] = {
      {btnFirstPage, 0}, {btnPrevPage, 1}, {btnNextPage, 2}, {btnLastPage, 3}};
  // These numbers go straight to the preview, so they must be the ones OnButtonClick expects: 0
  // first, 1 previous, 2 next, 3 last.
  for (const auto& [button, index] : steps)
    connect(button, &QPushButton::clicked, this,
            [this, i = index] { previewView->OnButtonClick(i); });
  // The four handlers call setRangeType with 0 to 3. As auto-exclusion is off, Qt does not clear
  // the other radios, and clicking a checked one unchecks it, so the states must be set again
  // after each click.
  connect(radioRangeAllPages, &QRadioButton::clicked, this,
          &SettingWindowController::OnClickRangeAll);
  connect(radioRangeCurrentPage, &QRadioButton::clicked, this,
          &SettingWindowController::OnClickRangeCurPage);
  connect(radioRangeCurrentView, &QRadioButton::clicked, this,
          &SettingWindowController::OnClickRangeCurView);
  connect(radioRangeCustom, &QRadioButton::clicked, this,
          &SettingWindowController::OnClickRangeCustom);
  connect(listSubset, &QComboBox::activated, this, &SettingWindowController::OnPagesSubsetChange);
  connect(chkReversePages, &QCheckBox::clicked, this,
          &SettingWindowController::OnClickReversePages);
  editRangeCustom->installEventFilter(this);
  // textEdited comes from typing, not from setText. The first edit opens the pass if none is open;
  // by then the field already holds the new text.
  connect(editRangeCustom, &QLineEdit::textEdited, this, [this] {
    if (!m_editingPageRange)
      rangeTextShouldBeginEditing();
    rangeTextDidChange();
  });
  // This can also fire without an edit, such as Enter in an untouched field, so the handler may
  // run with no pass open.
  connect(editRangeCustom, &QLineEdit::editingFinished, this,
          &SettingWindowController::rangeTextDidEndEditing);
  connect(listDevice, &QComboBox::activated, this, &SettingWindowController::OnPrinterChanged);
  connect(btnDeviceProperty, &QPushButton::clicked, this,
          &SettingWindowController::OnClickDeviceProperty);
  connect(chkCollate, &QCheckBox::clicked, this, &SettingWindowController::OnClickCollate);
  connect(chkPrintBothSides, &QCheckBox::clicked, this,
          &SettingWindowController::OnClickPrintBothSides);
  connect(radioFlipLongEdge, &QRadioButton::clicked, this,
          &SettingWindowController::OnClickFlipLongEdge);
  connect(radioFlipShortEdge, &QRadioButton::clicked, this,
          &SettingWindowController::OnClickFlipShortEdge);

  setWindow(window);
  // eventFilter now receives events from two objects, the range field and the window, and its
  // watched argument tells them apart.
  window->installEventFilter(this);
}
