/*
 * Lets the user pick a pages-per-sheet preset or type a grid, and writes the result straight into
 * the shared print record. List positions are stored as they are, so the record's numbers mean
 * whatever the order of the entries says. The constructor builds the widgets, connects them and
 * fills them from the record; after that each handler stores its value and then notifies the
 * delegate. The chosen style also governs the two grid fields, which take input only for the
 * custom choice.
 */
#include "Print/PageFormatMultiple.h"

#include "Print/PrintInfo.h"
#include "Print/SettingWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

using namespace SettingWidgets;

namespace {

enum { kRowsTag = 1, kColsTag = 2 };

} // namespace

PageFormatMultiple* PageFormatMultiple::create(PrintInfo* data, PrintDataDelegate* delegate,
                                               QWidget* parent)
{
  return new PageFormatMultiple(data, delegate, parent);
}

PageFormatMultiple::PageFormatMultiple(PrintInfo* data, PrintDataDelegate* delegate,
                                       QWidget* parent)
    : QWidget(parent), m_PrintData(data), m_delegate(delegate)
{
  setObjectName(QStringLiteral("PageFormatMultiple"));
  // An entry's position is the stored sheetStyle: 0 for 2 pages up to 4 for 16, then 5 for custom,
  // which must stay equal to kCustomStyle. Inserting or moving an entry changes what a stored
  // number selects.
  listPagesPerSheet = popUp(
      {"print_page_multi_pagespersheet_style_2", "print_page_multi_pagespersheet_style_4",
       "print_page_multi_pagespersheet_style_6", "print_page_multi_pagespersheet_style_8",
       "print_page_multi_pagespersheet_style_16", "print_page_multi_pagespersheet_style_custom"},
      "listPagesPerSheet");
  editPagesRows = named(new QLineEdit, "editPagesRows");
  editPagesCols = named(new QLineEdit, "editPagesCols");
  listPageOrder =
      popUp({"print_page_multi_pageorder_horz", "print_page_multi_pageorder_horz_reverse",
             "print_page_multi_pageorder_vertical", "print_page_multi_pageorder_vertical_reverse"},
            "listPageOrder");
  chkPrintPageBorder = checkBox("print_page_multi_print_pageborder", "chkPrintPageBorder");
  chkAutoRotateAndCenter = checkBox("print_page_autorotateandcenter", "chkAutoRotateAndCenter");
  chkRemoveMargins = checkBox("print_page_removemargins", "chkRemoveMargins");

  auto* grid = new QGridLayout(this);
  grid->addWidget(label("print_page_multi_pagespersheet", "labelPagesPerSheet"), 0, 0);
  grid->addWidget(listPagesPerSheet, 0, 1);
  grid->addWidget(editPagesRows, 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("\u00d7")), 0, 3);
  grid->addWidget(editPagesCols, 0, 4);
  grid->addWidget(label("print_page_multi_pageorder", "labelPageOrder"), 1, 0);
  grid->addWidget(listPageOrder, 1, 1, 1, 4);
  grid->addWidget(chkPrintPageBorder, 2, 0, 1, 5);
  grid->addWidget(chkAutoRotateAndCenter, 3, 0, 1, 5);
  grid->addWidget(chkRemoveMargins, 4, 0, 1, 5);
  grid->setRowStretch(5, 1);

  pageRowsCtrl =
      new CIntegerInputControl(kRowsTag, this, editPagesRows, nullptr, nullptr, 1, 99, "%d", this);
  pageColsCtrl =
      new CIntegerInputControl(kColsTag, this, editPagesCols, nullptr, nullptr, 1, 99, "%d", this);
  connect(listPagesPerSheet, qOverload<int>(&QComboBox::activated), this,
          &PageFormatMultiple::OnPagesPerSheetChanged);
  connect(listPageOrder, qOverload<int>(&QComboBox::activated), this,
          &PageFormatMultiple::OnPageOrderChanged);
  // Pairs each box with the record field it stands for; no handler of this class stores these
  // three.
  bindChecks(m_PrintData,
             {{chkPrintPageBorder, &PrintInfo::printBorder},
              {chkAutoRotateAndCenter, &PrintInfo::autoRotateCenter},
              {chkRemoveMargins, &PrintInfo::removeMargin}},
             m_delegate, this);
  // Comes after both input controls are made, since it writes through them.
  UpdatePrintData();
}

void PageFormatMultiple::UpdatePrintData()
{
  listPagesPerSheet->setCurrentIndex(m_PrintData->sheetStyle);
  listPageOrder->setCurrentIndex(m_PrintData->pageOrder);
  pageRowsCtrl->setValue(m_PrintData->sheetRows);
  pageColsCtrl->setValue(m_PrintData->sheetCols);
  chkPrintPageBorder->setChecked(m_PrintData->printBorder);
  chkAutoRotateAndCenter->setChecked(m_PrintData->autoRotateCenter);
  chkRemoveMargins->setChecked(m_PrintData->removeMargin);
  UpdateUIState();
}

void PageFormatMultiple::UpdateUIState()
{
  const bool custom = m_PrintData->sheetStyle == kCustomStyle;
  editPagesRows->setEnabled(custom);
  editPagesCols->setEnabled(custom);
}

void PageFormatMultiple::OnPagesPerSheetChanged(int index)
{
  // Choosing a preset leaves sheetRows and sheetCols alone, so a grid typed earlier is still there
  // when custom is chosen again.
  m_PrintData->sheetStyle = index;
  UpdateUIState();
  changed();
}

void PageFormatMultiple::OnPageOrderChanged(int index)
{
  m_PrintData->pageOrder = index;
  changed();
}

// Any tag but kRowsTag lands in the columns, so a third number field would need a case of its own.
void PageFormatMultiple::onIntegerInputValueChanged(int32_t value, int32_t tag)
{
  (tag == kRowsTag ? m_PrintData->sheetRows : m_PrintData->sheetCols) = value;
  changed();
}

void PageFormatMultiple::Activated()
{
  // Other panels edit these two fields of the record as well, so the boxes may be out of date by
  // the time this panel is shown.
  chkAutoRotateAndCenter->setChecked(m_PrintData->autoRotateCenter);
  chkRemoveMargins->setChecked(m_PrintData->removeMargin);
}

void PageFormatMultiple::GatherEditingValue()
{
  // Under a preset both fields are disabled, so there is no edit to end.
  if (m_PrintData->sheetStyle != kCustomStyle)
    return;
  pageRowsCtrl->controlTextDidEndEditing();
  pageColsCtrl->controlTextDidEndEditing();
}

void PageFormatMultiple::changed()
{
  if (m_delegate)
    m_delegate->OnPrintDataChanged(this);
}
