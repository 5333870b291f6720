/*
 * Wraps a QFileDialog that picks existing files and adds a pop-up of file types below its
 * controls. The dialog record supplies the folder, name and filters. titles and filters run in
 * parallel, so the pop-up's index also finds the extensions. Both initialize() and a choice in the
 * pop-up restrict the dialog through setAllowedTypes(), and chosenFilterIndex() works back from
 * the list stored there.
 */
#include "Dialog/YSOpenPanel.h"

#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "DVAPI/DVWindow.h"
#include "DVAPI/ModalRunner.h"
#include "Dialog/YSPanelFilters.h"
#include "KeyboardNavigation/KeyboardNavigationComboBox.h"

#include <QFileDialog>
#include <QHBoxLayout>

YSOpenPanel::YSOpenPanel()
{
  create();
}

YSOpenPanel::YSOpenPanel(const _t_DVOpenSaveDialogParams* params, const int16_t* chosenFilterIndex)
{
  create();
  initialize(params, chosenFilterIndex);
}

YSOpenPanel::~YSOpenPanel()
{
  // The panel is destroyed before the base class, which must not keep its pointer.
  setWindow(nullptr);
}

std::unique_ptr<DVFilePanel> YSOpenPanel::create(const _t_DVOpenSaveDialogParams* params,
                                                 int16_t filterIndex)
{
  // The address of the parameter is enough, because the constructor reads the index before it
  // returns. The caller owns the panel.
  return std::make_unique<YSOpenPanel>(params, &filterIndex);
}

void YSOpenPanel::create()
{
  mPanel = std::make_unique<QFileDialog>();
  mPanel->setObjectName(QStringLiteral("YSOpenPanel"));
  // The accessory row is placed in the dialog's own Qt layout, which a native dialog does not
  // offer.
  mPanel->setOption(QFileDialog::DontUseNativeDialog);
  mPanel->setAcceptMode(QFileDialog::AcceptOpen);
  mPanel->setFileMode(QFileDialog::ExistingFile);

  mAccessoryView = new QWidget;
  mAccessoryView->setObjectName(QStringLiteral("accessoryView"));
  mAccessoryView->setFixedHeight(40);
  auto* row = new QHBoxLayout(mAccessoryView);
  row->setContentsMargins(0, 0, 0, 0);
  mBtnFilter = new KeyboardNavigationComboBox;
  mBtnFilter->setObjectName(QStringLiteral("btnFilter"));
  mBtnFilter->setFixedSize(240, 25);
  row->addStretch(1);
  row->addWidget(mBtnFilter);
  row->addStretch(1);
  // activated is sent only for a choice by the user, so filling the pop-up or setting its index in
  // initialize() does not come through here.
  connect(mBtnFilter, &QComboBox::activated, this, [this] { fileTypeChange(); });
  YSInstallAccessoryView(mPanel.get(), mAccessoryView);

  setWindow(mPanel.get());
  onWindowLoaded();
}

void YSOpenPanel::loadFilters(const _t_DVOpenSaveDialogParams* params)
{
  titles.clear();
  filters.clear();
  if (!params)
    return;
  // A null filter array counts as no filters.
  for (uint16_t i = 0; params->fileFilters && i < params->numFileFilters; ++i) {
    const _t_DVFileFilterRec* filter = params->fileFilters[i];
    const QStringList extensions = YSFilterExtensions(filter);
    // Skipped before either list is touched, so titles and filters stay in step.
    if (extensions.isEmpty() || !filter->filterDescription)
      continue;
    const QString description = NSStringFromASText(filter->filterDescription);
    if (description.isEmpty())
      continue;
    // "Images" with png and jpg becomes "Images (*.png,*.jpg)".
    titles << description + QStringLiteral(" (") + YSFilterPattern(extensions) + QLatin1Char(')');
    filters << extensions;
  }
  if (params->flags & kDVOpenSaveAllowAllFlag) {
    titles << LocalizedString::Lookup(QStringLiteral("file_filter_all")) + QStringLiteral(" (*.*)");
    // The empty list keeps the two lists equally long and stands for no restriction.
    filters << QStringList();
  }
}

void YSOpenPanel::initialize(const _t_DVOpenSaveDialogParams* params,
                             const int16_t* chosenFilterIndex)
{
  if (!params)
    return;
  mAccessoryView->show();
  mPanel->setFileMode((params->flags & kDVOpenSaveAllowMultiple) ? QFileDialog::ExistingFiles
                                                                 : QFileDialog::ExistingFile);
  if (const QString folder = YSPanelInitialFolder(params); !folder.isEmpty())
    mPanel->setDirectory(folder);
  YSApplyInitialFileName(mPanel.get(), params);

  loadFilters(params);
  mBtnFilter->clear();
  mBtnFilter->addItems(titles);
  // Lifts a restriction left by an earlier call. It stays lifted when there are no entries or the
  // chosen one allows all files.
  setAllowedTypes({});
  if (mBtnFilter->count() > 0) {
    // A null, negative or too large index falls back to the first entry: with three entries, 2 is
    // kept and 3 becomes 0.
    int entry = 0;
    if (chosenFilterIndex && *chosenFilterIndex >= 0 && *chosenFilterIndex < mBtnFilter->count())
      entry = *chosenFilterIndex;
    mBtnFilter->setCurrentIndex(entry);
    if (!filters.at(entry).isEmpty())
      setAllowedTypes(filters.at(entry));
  }
}

void YSOpenPanel::fileTypeChange()
{
  const int entry = mBtnFilter->currentIndex();
  // An index outside the list, such as the -1 of an empty pop-up, allows all files.
  setAllowedTypes(entry >= 0 && entry < filters.size() ? filters.at(entry) : QStringList());
}

void YSOpenPanel::setAllowedTypes(const QStringList& extensions)
{
  // Remembered because chosenFilterIndex() looks this list up again in filters.
  mAllowedTypes = extensions;
  YSApplyAllowedTypes(mPanel.get(), extensions);
}

int64_t YSOpenPanel::runModal()
{
  if (!mPanel)
    return 0;
  DVWindowUpdateAppearance(DVWindowFromQWidget(mPanel.get()));
  return ModalRunner::current().run(*mPanel) == QDialog::Accepted ? 1 : 0;
}

int16_t YSOpenPanel::chosenFilterIndex() const
{
  if (!mPanel || mAllowedTypes.isEmpty())
    return -1;
  // Compares the extension lists, not the pop-up's position, so of two entries with equal lists
  // the first is reported.
  return static_cast<int16_t>(filters.indexOf(mAllowedTypes));
}

QStringList YSOpenPanel::URLs() const
{
  return mPanel ? mPanel->selectedFiles() : QStringList();
}

QDialog& YSOpenPanel::dialog()
{
  return *mPanel;
}
