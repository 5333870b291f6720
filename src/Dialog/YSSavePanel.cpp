/*
 * Runs a save dialog with an extra strip below the file list for the file type and its settings
 * button. The constructor builds the dialog, and initialize fills it from the caller's parameter
 * record. Type rows are kept in parallel lists that map a row to its extensions and to its filter
 * in the record. Choosing a row changes the allowed extensions and the state of the settings
 * button; after runModal the path and the filter are read back from the dialog.
 */
#include "Dialog/YSSavePanel.h"

#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "DVAPI/DVWindow.h"
#include "DVAPI/ModalRunner.h"
#include "Dialog/YSPanelFilters.h"
#include "KeyboardNavigation/KeyboardNavigationButton.h"
#include "KeyboardNavigation/KeyboardNavigationComboBox.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

YSSavePanel::YSSavePanel()
{
  create();
}

YSSavePanel::YSSavePanel(const _t_DVOpenSaveDialogParams* params, const int16_t* chosenFilterIndex)
{
  create();
  initialize(params, chosenFilterIndex);
}

// The base class lets go of the dialog before the member that owns it is destroyed.
YSSavePanel::~YSSavePanel()
{
  setWindow(nullptr);
}

std::unique_ptr<DVFilePanel> YSSavePanel::create(const _t_DVOpenSaveDialogParams* params,
                                                 int16_t filterIndex)
{
  // The address of the local parameter is enough, as initialize reads the index during
  // construction and does not keep the pointer.
  return std::make_unique<YSSavePanel>(params, &filterIndex);
}

void YSSavePanel::create()
{
  mPanel = std::make_unique<QFileDialog>();
  mPanel->setObjectName(QStringLiteral("YSSavePanel"));
  // Qt's own dialog is a widget that can take the accessory view; a native one could not hold it.
  mPanel->setOption(QFileDialog::DontUseNativeDialog);
  mPanel->setAcceptMode(QFileDialog::AcceptSave);
  mPanel->setFileMode(QFileDialog::AnyFile);

  mAccessoryView = new QWidget;
  mAccessoryView->setObjectName(QStringLiteral("accessoryView"));
  auto* column = new QVBoxLayout(mAccessoryView);
  column->setContentsMargins(10, 10, 10, 10);
  column->setSpacing(5);
  mLabel = new QLabel;
  mLabel->setObjectName(QStringLiteral("label"));
  mLabel->setTextFormat(Qt::PlainText);
  column->addWidget(mLabel, 0, Qt::AlignHCenter);
  auto* row = new QHBoxLayout;
  mBtnFileTypes = new KeyboardNavigationComboBox;
  mBtnFileTypes->setObjectName(QStringLiteral("btnFileTypes"));
  mBtnFileTypes->setFixedSize(240, 25);
  mBtnSetting =
      new KeyboardNavigationButton(LocalizedString::Lookup(QStringLiteral("pdfto_setting_btn")));
  mBtnSetting->setObjectName(QStringLiteral("btnSetting"));
  mBtnSetting->setFixedWidth(100);
  row->addStretch(1);
  row->addWidget(mBtnFileTypes);
  row->addWidget(mBtnSetting);
  row->addStretch(1);
  column->addLayout(row);
  // activated is emitted for a choice by the user, not for setCurrentIndex, so initialize has to
  // apply the extensions of its starting row itself.
  connect(mBtnFileTypes, &QComboBox::activated, this, [this] { fileTypeChange(); });
  connect(mBtnSetting, &QAbstractButton::clicked, this, &YSSavePanel::onSettingClicked);
  YSInstallAccessoryView(mPanel.get(), mAccessoryView);

  setWindow(mPanel.get());
  onWindowLoaded();
}

// Rebuilds the three lists. If the record has filters 0, 1 and 2 and filter 1 has no extensions,
// filterIndexs becomes 0, 2 and the rows are numbered 0 and 1.
void YSSavePanel::loadFilters(const _t_DVOpenSaveDialogParams* params)
{
  titles.clear();
  filters.clear();
  filterIndexs.clear();
  if (!params)
    return;
  for (uint16_t i = 0; params->fileFilters && i < params->numFileFilters; ++i) {
    const _t_DVFileFilterRec* filter = params->fileFilters[i];
    const QStringList extensions = YSFilterExtensions(filter);
    if (extensions.isEmpty())
      continue;
    const QString pattern = YSFilterPattern(extensions);
    const QString description =
        filter->filterDescription ? NSStringFromASText(filter->filterDescription) : QString();
    titles << (description.isEmpty()
                   ? pattern
                   : description + QStringLiteral(" (") + pattern + QLatin1Char(')'));
    filters << extensions;
    filterIndexs << i;
  }
  // Without any filter the type list would be blank: it offers every file.
  if ((params->flags & kDVOpenSaveAllowAllFlag) || titles.isEmpty()) {
    titles << LocalizedString::Lookup(QStringLiteral("file_filter_all")) + QStringLiteral(" (*.*)");
    // An empty extension list stands for every file. This row gets no entry in filterIndexs, so
    // looking it up there yields -1.
    filters << QStringList();
  }
}

void YSSavePanel::initialize(const _t_DVOpenSaveDialogParams* params,
                             const int16_t* chosenFilterIndex)
{
  if (!params)
    return;
  // The record is kept by pointer, not copied, and is read again when the type changes or the
  // settings open, so it must stay alive as long as the panel is in use.
  mParams = params;
  mAccessoryView->show();
  mShowSetting = (params->flags & kDVOpenSaveShowSettings) != 0;
  const QString label = params->label ? NSStringFromASText(params->label) : QString();
  mLabel->setText(label);
  mLabel->setHidden(label.isEmpty());
  mBtnSetting->setHidden(!mShowSetting);

  loadFilters(params);
  mBtnFileTypes->clear();
  mBtnFileTypes->addItems(titles);
  // Clears any earlier restriction first, since the starting row may have no extensions of its own
  // to apply.
  setAllowedTypes({});
  if (mBtnFileTypes->count() > 0) {
    // The index on entry names the record's filter from 1; entries skip
    // filters without extensions, so it is looked up, not taken as a position.
    int entry = 0;
    if (chosenFilterIndex && *chosenFilterIndex >= 1 &&
        *chosenFilterIndex <= params->numFileFilters) {
      // With filterIndexs 0, 2 an index of 3 means filter 2 and selects row 1; an index of 2 means
      // filter 1, which has no row, so row 0 stays selected.
      const int found = filterIndexs.indexOf(*chosenFilterIndex - 1);
      if (found >= 0)
        entry = found;
    }
    mBtnFileTypes->setCurrentIndex(entry);
    if (!filters.at(entry).isEmpty())
      setAllowedTypes(filters.at(entry));
  }
  updateSettingBtnState();

  if (const QString folder = YSPanelInitialFolder(params); !folder.isEmpty())
    mPanel->setDirectory(folder);
  YSApplyInitialFileName(mPanel.get(), params);
  const QString title = params->windowTitle ? NSStringFromASText(params->windowTitle) : QString();
  mPanel->setWindowTitle(title.isEmpty() ? LocalizedString::Lookup(QStringLiteral("ids_save"))
                                         : title);
}

void YSSavePanel::fileTypeChange()
{
  const int entry = mBtnFileTypes->currentIndex();
  // Without a valid row the list is empty, which lifts the restriction.
  setAllowedTypes(entry >= 0 && entry < filters.size() ? filters.at(entry) : QStringList());
  updateSettingBtnState();
}

void YSSavePanel::setAllowedTypes(const QStringList& extensions)
{
  mAllowedTypes = extensions;
  YSApplyAllowedTypes(mPanel.get(), extensions);
}

_t_DVFileFilterRec* YSSavePanel::selectedFilter() const
{
  if (!mParams || !mParams->fileFilters)
    return nullptr;
  // The row for every file, or no row at all, gives -1 and so no filter.
  const int index = filterIndexs.value(mBtnFileTypes->currentIndex(), -1);
  if (index < 0 || index >= mParams->numFileFilters)
    return nullptr;
  return mParams->fileFilters[index];
}

void YSSavePanel::updateSettingBtnState()
{
  // isHidden reports whether the button itself was hidden, so this also works before the panel is
  // on screen, when isVisible would still be false.
  if (mBtnSetting->isHidden())
    return;
  _t_DVFileFilterRec* filter = selectedFilter();
  // The button is enabled only if the row has a filter and the caller's procedure returns nonzero
  // for it; without that procedure it stays disabled.
  const bool enabled = mParams && mParams->settingsComputeEnabledProc && filter &&
                       mParams->settingsComputeEnabledProc(filter, mParams->settingsProcData) != 0;
  mBtnSetting->setEnabled(enabled);
}

void YSSavePanel::onSettingClicked()
{
  if (!mParams || !mShowSetting || !mParams->settingsProc)
    return;
  _t_DVFileFilterRec* filter = selectedFilter();
  if (!filter)
    return;
  // A nearly clear cover keeps the panel from taking clicks while the
  // filter's options are shown.
  auto* cover = new QWidget(mPanel.get());
  cover->setObjectName(QStringLiteral("settingsCover"));
  cover->setAttribute(Qt::WA_NoSystemBackground);
  cover->setAutoFillBackground(true);
  QPalette palette = cover->palette();
  // The alpha is 255 * 0.05 = 12.75, rounded to 13.
  palette.setColor(QPalette::Window, QColor(0, 0, 0, qRound(255 * 0.05)));
  cover->setPalette(palette);
  cover->setGeometry(mPanel->rect());
  cover->raise();
  // A child added to a window already on screen stays hidden until it is shown explicitly.
  cover->show();
  // The cover goes as soon as this call returns, so it protects the panel only while the procedure
  // itself is running.
  mParams->settingsProc(filter, mParams->settingsProcData);
  cover->hide();
  delete cover;
}

int64_t YSSavePanel::runModal()
{
  if (!mPanel)
    return 0;
  DVWindowUpdateAppearance(DVWindowFromQWidget(mPanel.get()));
  return ModalRunner::current().run(*mPanel) == QDialog::Accepted ? 1 : 0;
}

// Counts from 0, unlike the index on entry: the filter named 3 there is returned as 2. The result
// is -1 when every file is allowed.
int16_t YSSavePanel::chosenFilterIndex() const
{
  if (!mPanel || mAllowedTypes.isEmpty())
    return -1;
  // The record's filter, not the pop-up row: rows skip filters without extensions.
  return static_cast<int16_t>(filterIndexs.value(mBtnFileTypes->currentIndex(), -1));
}

QString YSSavePanel::URL() const
{
  // value(0) yields an empty string when nothing is selected, where indexing an empty list would
  // be invalid.
  return mPanel ? mPanel->selectedFiles().value(0) : QString();
}

QStringList YSSavePanel::chosenPaths() const
{
  const QString url = URL();
  // Returns an empty list rather than a list holding one empty path, so callers can test for a
  // choice by its size.
  return url.isEmpty() ? QStringList() : QStringList{url};
}

// Dereferences the panel without a test, so it may only be called while the panel exists.
QDialog& YSSavePanel::dialog()
{
  return *mPanel;
}
