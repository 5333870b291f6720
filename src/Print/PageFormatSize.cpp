/*
 * Offers four ways to scale a page onto its sheet and keeps the record's zoomType and customScale
 * in step with the widgets. The record decides what is shown: a click goes to setZoomType, which
 * stores the type, lets UpdateUIState set all four radios from it and then notifies the delegate.
 * The custom scale is a percentage in its field and a fraction in the record.
 */
#include "Print/PageFormatSize.h"

#include "Print/PrintInfo.h"
#include "Print/SettingWidgets.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

using namespace SettingWidgets;

namespace {

enum { kCustomScaleTag = 1 };

} // namespace

PageFormatSize* PageFormatSize::create(PrintInfo* data, PrintDataDelegate* delegate,
                                       QWidget* parent)
{
  return new PageFormatSize(data, delegate, parent);
}

PageFormatSize::PageFormatSize(PrintInfo* data, PrintDataDelegate* delegate, QWidget* parent)
    : QWidget(parent), m_PrintData(data), m_delegate(delegate)
{
  setObjectName(QStringLiteral("PageFormatSize"));
  radioFitPaper = radio("print_page_size_zoomtype_fitpaper", "radioFitPaper");
  radioActualSize = radio("print_page_size_zoomtype_actualsize", "radioActualSize");
  radioShrinkOverSizedPages =
      radio("print_page_size_zoomtype_shrinkoversizedpages", "radioShrinkOverSizedPages");
  radioCustomSize = radio("print_page_size_zoomtype_customsize", "radioCustomSize");
  // The radios follow the record, not each other.
  for (QRadioButton* r :
       {radioFitPaper, radioActualSize, radioShrinkOverSizedPages, radioCustomSize})
    r->setAutoExclusive(false);
  editCustomSize = named(new QLineEdit, "editCustomSize");
  editCustomSize->setFixedWidth(70);
  chkChoosePaperByPageSize =
      checkBox("print_page_size_choosepaperbypagesize", "chkChoosePaperByPageSize");
  chkAutoRotateAndCenter = checkBox("print_page_autorotateandcenter", "chkAutoRotateAndCenter");
  chkRemoveMargins = checkBox("print_page_removemargins", "chkRemoveMargins");

  auto* grid = new QGridLayout(this);
  grid->addWidget(label("print_page_size_zoomtype", "labelZoom"), 0, 0, 1, 3);
  grid->addWidget(radioFitPaper, 1, 0);
  grid->addWidget(radioActualSize, 1, 1);
  grid->addWidget(radioShrinkOverSizedPages, 2, 0);
  grid->addWidget(radioCustomSize, 2, 1);
  grid->addWidget(editCustomSize, 2, 2);
  grid->addWidget(new QLabel(QStringLiteral("%")), 2, 3);
  grid->addWidget(chkChoosePaperByPageSize, 3, 0, 1, 4);
  grid->addWidget(chkAutoRotateAndCenter, 4, 0, 1, 4);
  grid->addWidget(chkRemoveMargins, 5, 0, 1, 4);
  grid->setRowStretch(6, 1);

  cusomZoomCtrl = new CFloatInputControl(kCustomScaleTag, this, editCustomSize, nullptr,
                                         kMinCustomPercent, kMaxCustomPercent, 2, this);
  // A click emits clicked but setChecked does not, so UpdateUIState can set the radios without
  // calling these handlers back.
  connect(radioFitPaper, &QRadioButton::clicked, this, &PageFormatSize::OnClickFitPaper);
  connect(radioActualSize, &QRadioButton::clicked, this, &PageFormatSize::OnClickActualSize);
  connect(radioShrinkOverSizedPages, &QRadioButton::clicked, this, &PageFormatSize::OnClickShrink);
  connect(radioCustomSize, &QRadioButton::clicked, this, &PageFormatSize::OnClickCustom);
  bindChecks(m_PrintData,
             {{chkChoosePaperByPageSize, &PrintInfo::sizeByPdf},
              {chkAutoRotateAndCenter, &PrintInfo::autoRotateCenter},
              {chkRemoveMargins, &PrintInfo::removeMargin}},
             m_delegate, this);
  UpdatePrintData();
}

void PageFormatSize::UpdatePrintData()
{
  // The record holds a fraction, so 1.25 shows as 125.
  cusomZoomCtrl->setValue(double(m_PrintData->customScale) * 100);
  UpdateUIState();
}

void PageFormatSize::UpdateUIState()
{
  chkChoosePaperByPageSize->setChecked(m_PrintData->sizeByPdf);
  chkAutoRotateAndCenter->setChecked(m_PrintData->autoRotateCenter);
  chkRemoveMargins->setChecked(m_PrintData->removeMargin);
  // Each radio is paired with its type because the order here and the numbering differ: fit comes
  // first but is 1, and custom is 6. A type outside these four leaves every radio off, which Qt
  // permits only because auto-exclusion was turned off; an exclusive group keeps its checked
  // button checked.
  const std::pair<QRadioButton*, int32_t> radios[] = {{radioFitPaper, kFitPaper},
                                                      {radioActualSize, kActualSize},
                                                      {radioShrinkOverSizedPages, kShrink},
                                                      {radioCustomSize, kCustom}};
  for (const auto& [button, type] : radios)
    button->setChecked(m_PrintData->zoomType == type);
  editCustomSize->setEnabled(m_PrintData->zoomType == kCustom);
}

void PageFormatSize::setZoomType(int32_t type)
{
  m_PrintData->zoomType = type;
  // Without auto-exclusion, a click on the radio already chosen unchecks it; zoomType has not
  // changed, so this checks it again.
  UpdateUIState();
  changed();
}

void PageFormatSize::onFloatInputValueChanged(double value, int32_t tag)
{
  if (tag != kCustomScaleTag)
    return;
  // Turns the percentage back into a fraction: 50 is stored as 0.5.
  m_PrintData->customScale = static_cast<float>(value / 100);
  changed();
}

void PageFormatSize::Activated()
{
  // These two settings are shared with other panels, which may have changed them since this one
  // was last shown.
  chkAutoRotateAndCenter->setChecked(m_PrintData->autoRotateCenter);
  chkRemoveMargins->setChecked(m_PrintData->removeMargin);
}

void PageFormatSize::RefreshState()
{
  // Leaves out the text of the percent field, which UpdatePrintData fills, so a number being typed
  // is not overwritten by the refresh.
  UpdateUIState();
}

void PageFormatSize::GatherEditingValue()
{
  // Runs for every zoom type, even while the field is disabled.
  cusomZoomCtrl->controlTextDidEndEditing();
}

void PageFormatSize::changed()
{
  if (m_delegate)
    m_delegate->OnPrintDataChanged(this);
}
