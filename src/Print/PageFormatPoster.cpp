/*
 * Edits the settings for spreading a page over several sheets, keeping them in the shared print
 * record. The overlap has two forms: the record holds inches while the field shows the current
 * page unit, and SetInchOverlap and GetInchOverlap convert between them. Tile scale and cut marks
 * are stored as given, and three of the check boxes are bound to the record; the auto-rotation box
 * is carried over by Activated and Deactivated instead. Handlers store first and then notify the
 * delegate.
 */
#include "Print/PageFormatPoster.h"

#include "Print/PrintInfo.h"
#include "Print/PrintUnits.h"
#include "Print/SettingWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

using namespace SettingWidgets;

namespace {

// The two tags can be equal because whole numbers and decimals arrive through separate callbacks,
// and neither callback looks at its tag.
enum { kTileScaleTag = 1, kOverlapTag = 1 };
constexpr double kMaxOverlapInches = 2.0;

} // namespace

PageFormatPoster* PageFormatPoster::create(PrintInfo* data, PrintDataDelegate* delegate,
                                           QWidget* parent)
{
  return new PageFormatPoster(data, delegate, parent);
}

PageFormatPoster::PageFormatPoster(PrintInfo* data, PrintDataDelegate* delegate, QWidget* parent)
    : QWidget(parent), m_PrintData(data), m_delegate(delegate)
{
  setObjectName(QStringLiteral("PageFormatPoster"));
  editTileScale = named(new QLineEdit, "editTileScale");
  editTileScale->setFixedWidth(70);
  editOverlap = named(new QLineEdit, "editOverlap");
  editOverlap->setFixedWidth(70);
  labelOverlapUnit = named(new QLabel, "labelOverlapUnit");
  // The position of an entry is what cutMarks stores: 0 is none, 1 western and 2 eastern.
  listCutMaskOpts =
      popUp({"print_page_poster_cutmarks_style_none", "print_page_poster_cutmarks_style_western",
             "print_page_poster_cutmarks_style_eastern"},
            "listCutMaskOpts");
  chkLabels = checkBox("print_page_poster_labels", "chkLabels");
  chkTileOnlyLargePages = checkBox("print_page_poster_tileonlylargepages", "chkTileOnlyLargePages");
  chkRemoveMargins = checkBox("print_page_removemargins", "chkRemoveMargins");
  btnAutoRotateAndCenter = checkBox("print_page_autorotateandcenter", "btnAutoRotateAndCenter");

  auto* grid = new QGridLayout(this);
  grid->addWidget(label("print_page_poster_tilescale", "labelTileScale"), 0, 0);
  grid->addWidget(editTileScale, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("%")), 0, 2);
  grid->addWidget(label("print_page_poster_overlap", "labelOverlap"), 1, 0);
  grid->addWidget(editOverlap, 1, 1);
  grid->addWidget(labelOverlapUnit, 1, 2);
  grid->addWidget(label("print_page_poster_cutmarks", "labelCutMask"), 2, 0);
  grid->addWidget(listCutMaskOpts, 2, 1, 1, 2);
  grid->addWidget(chkLabels, 3, 0, 1, 3);
  grid->addWidget(chkTileOnlyLargePages, 4, 0, 1, 3);
  grid->addWidget(chkRemoveMargins, 5, 0, 1, 3);
  grid->addWidget(btnAutoRotateAndCenter, 6, 0, 1, 3);
  grid->setRowStretch(7, 1);

  tileScaleCtrl = new CIntegerInputControl(kTileScaleTag, this, editTileScale, nullptr, nullptr,
                                           kMinTileScale, kMaxTileScale, "%d", this);
  // The 9999 is only a starting limit; UpdatePrintData below replaces it, through SetInchOverlap,
  // with the maximum for the current unit.
  overlapCtrl = new CFloatInputControl(kOverlapTag, this, editOverlap, nullptr, 0, 9999, 2, this);
  connect(listCutMaskOpts, qOverload<int>(&QComboBox::activated), this,
          &PageFormatPoster::OnCutMarksChanged);
  bindChecks(m_PrintData,
             {{chkLabels, &PrintInfo::tileLabels},
              {chkTileOnlyLargePages, &PrintInfo::tileOnlyLargePage},
              {chkRemoveMargins, &PrintInfo::removeMargin}},
             m_delegate, this);
  UpdatePrintData();
}

void PageFormatPoster::SetInchOverlap()
{
  const PrintUnits::Unit& unit = PrintUnits::Current();
  labelOverlapUnit->setText(localized(unit.overlapKey));
  // The limit goes in before the value, so that the value meets the limit of the unit now shown.
  overlapCtrl->setLimit(0, PrintUnits::MaxOverlap(unit));
  // At 25.4 units per inch, a stored 0.5 shows as 12.7.
  overlapCtrl->setValue(static_cast<float>(double(m_PrintData->tileOverlap) * unit.perInch));
}

bool PageFormatPoster::GetInchOverlap(double value)
{
  const float inches = static_cast<float>(value / PrintUnits::Current().perInch);
  // The value is stored even when the answer is false: at 25.4 units per inch, 63.5 stores 2.5
  // inches and answers false, while 50.8 stores 2 and answers true.
  m_PrintData->tileOverlap = inches;
  return inches >= 0 && inches <= kMaxOverlapInches;
}

void PageFormatPoster::UpdatePrintData()
{
  SetInchOverlap();
  tileScaleCtrl->setValue(m_PrintData->tileScale);
  listCutMaskOpts->setCurrentIndex(m_PrintData->cutMarks);
  chkLabels->setChecked(m_PrintData->tileLabels);
  chkTileOnlyLargePages->setChecked(m_PrintData->tileOnlyLargePage);
  chkRemoveMargins->setChecked(m_PrintData->removeMargin);
}

void PageFormatPoster::onIntegerInputValueChanged(int32_t value, int32_t)
{
  // Stays in whole percent, unlike customScale of the size panel, which is a fraction.
  m_PrintData->tileScale = value;
  changed();
}

void PageFormatPoster::onFloatInputValueChanged(double value, int32_t)
{
  // The dialog reports an overlap out of range at OK.
  GetInchOverlap(value);
  changed();
}

void PageFormatPoster::OnCutMarksChanged(int index)
{
  m_PrintData->cutMarks = index;
  changed();
}

void PageFormatPoster::Activated()
{
  btnAutoRotateAndCenter->setChecked(m_PrintData->autoRotateCenter);
  chkRemoveMargins->setChecked(m_PrintData->removeMargin);
}

void PageFormatPoster::Deactivated()
{
  // The box is not among those given to bindChecks, so its state reaches the record only when the
  // panel is left.
  m_PrintData->autoRotateCenter = btnAutoRotateAndCenter->isChecked();
}

void PageFormatPoster::GatherEditingValue()
{
  tileScaleCtrl->controlTextDidEndEditing();
  overlapCtrl->controlTextDidEndEditing();
}

void PageFormatPoster::changed()
{
  if (m_delegate)
    m_delegate->OnPrintDataChanged(this);
}
