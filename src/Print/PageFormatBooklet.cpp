/*
 * Shows a print record's booklet settings in widgets and writes each choice back to it. The range
 * of sheets needs the most care, because the number of sheets follows from the pages the record
 * selects. InitPrintData resets the range to all sheets, while a typed number or a return to the
 * panel goes through OnSheetFromToChanged, which trims the range and refills the fields. Handlers
 * store first and then notify the delegate. Auto-rotation travels apart from this, loaded in
 * Activated and stored in Deactivated.
 */
#include "Print/PageFormatBooklet.h"

#include "Print/PrintInfo.h"
#include "Print/PrintRanges.h"
#include "Print/SettingWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <vector>

using namespace SettingWidgets;

namespace {

enum { kFromTag = 1, kToTag = 2 };

} // namespace

PageFormatBooklet* PageFormatBooklet::create(PrintInfo* data, PrintDataDelegate* delegate,
                                             QWidget* parent)
{
  return new PageFormatBooklet(data, delegate, parent);
}

PageFormatBooklet::PageFormatBooklet(PrintInfo* data, PrintDataDelegate* delegate, QWidget* parent)
    : QWidget(parent), m_PrintData(data), m_delegate(delegate)
{
  setObjectName(QStringLiteral("PageFormatBooklet"));
  listSubset = popUp({"print_page_booklet_subset_bothsides", "print_page_booklet_subset_frontside",
                      "print_page_booklet_subset_backside"},
                     "listSubset");
  listBinding =
      popUp({"print_page_booklet_binding_left", "print_page_booklet_binding_right",
             "print_page_booklet_binding_lefttall", "print_page_booklet_binding_righttall"},
            "listBinding");
  editSheetsFrom = named(new QLineEdit, "editSheetsFrom");
  editSheetsTo = named(new QLineEdit, "editSheetsTo");
  btnAutoRotateAndCenter = checkBox("print_page_autorotateandcenter", "btnAutoRotateAndCenter");

  auto* grid = new QGridLayout(this);
  grid->addWidget(label("print_page_booklet_subset", "labelSubset"), 0, 0);
  grid->addWidget(listSubset, 0, 1, 1, 3);
  grid->addWidget(label("print_page_booklet_binding", "labelBinding"), 1, 0);
  grid->addWidget(listBinding, 1, 1, 1, 3);
  grid->addWidget(label("print_page_booklet_sheets", "labelSheets"), 2, 0);
  auto* sheets = new QHBoxLayout;
  sheets->addWidget(label("print_page_booklet_sheets_from", "labelSheetsFrom"));
  sheets->addWidget(editSheetsFrom);
  sheets->addWidget(label("print_page_booklet_sheets_to", "labelSheetsTo"));
  sheets->addWidget(editSheetsTo);
  grid->addLayout(sheets, 2, 1, 1, 3);
  grid->addWidget(btnAutoRotateAndCenter, 3, 0, 1, 4);
  grid->setRowStretch(4, 1);

  sheetsFromCtrl =
      new CIntegerInputControl(kFromTag, this, editSheetsFrom, nullptr, nullptr, 1, 99, "%d", this);
  sheetsToCtrl =
      new CIntegerInputControl(kToTag, this, editSheetsTo, nullptr, nullptr, 1, 99, "%d", this);
  connect(listSubset, qOverload<int>(&QComboBox::activated), this,
          &PageFormatBooklet::OnSubsetChanged);
  connect(listBinding, qOverload<int>(&QComboBox::activated), this,
          &PageFormatBooklet::OnBindingChanged);
  // Runs last because it uses the lists and both input controls. The sheet limits are still 1 to 1
  // here, until InitPrintData or Activated counts the sheets.
  UpdatePrintData();
}

int32_t PageFormatBooklet::SheetCount(const PrintInfo& info)
{
  // The pages the job prints: a descending range counts its pages too.
  std::vector<int32_t> pages;
  PrintDataUtil::UpdatePagesToPrint(pages, info);
  // Rounds up to whole sheets: 9 pages give 12 / 4 = 3 and 8 give 11 / 4 = 2. No pages give 0,
  // which the callers here raise to 1.
  return static_cast<int32_t>((pages.size() + 3) / 4);
}

void PageFormatBooklet::InitPrintData()
{
  m_nSheetMin = 1;
  m_nSheetMax = std::max(SheetCount(*m_PrintData), m_nSheetMin);
  m_PrintData->bookletSheetFrom = 1;
  m_PrintData->bookletSheetTo = m_nSheetMax;
  UpdatePrintData();
}

void PageFormatBooklet::UpdatePrintData()
{
  // Setting an index from code does not emit activated, so the handlers below do not run and
  // notify the delegate.
  listSubset->setCurrentIndex(m_PrintData->bookletSubset);
  listBinding->setCurrentIndex(m_PrintData->bookletBinding);
  for (CIntegerInputControl* input : {sheetsFromCtrl, sheetsToCtrl})
    input->setLimit(m_nSheetMin, m_nSheetMax);
  sheetsFromCtrl->setValue(m_PrintData->bookletSheetFrom);
  sheetsToCtrl->setValue(m_PrintData->bookletSheetTo);
}

void PageFormatBooklet::OnSheetFromToChanged()
{
  m_nSheetMin = 1;
  m_nSheetMax = std::max(SheetCount(*m_PrintData), m_nSheetMin);
  int32_t from = m_PrintData->bookletSheetFrom, to = m_PrintData->bookletSheetTo;
  // With 3 sheets, 2 to 5 becomes 2 to 3, while 4 to 5 first becomes 4 to 3 and then 1 to 3. A
  // start past the end falls back to 1 instead of moving the end.
  to = std::min(to, m_nSheetMax);
  if (from > to || from < m_nSheetMin)
    from = m_nSheetMin;
  // A To of 0 has just put From at 1, and this lifts To to 1 as well.
  to = std::max(to, from);
  m_PrintData->bookletSheetFrom = from;
  m_PrintData->bookletSheetTo = to;
  UpdatePrintData();
}

void PageFormatBooklet::onIntegerInputValueChanged(int32_t value, int32_t tag)
{
  (tag == kFromTag ? m_PrintData->bookletSheetFrom : m_PrintData->bookletSheetTo) = value;
  // The typed value is already in the record; trimming it before changed() means the delegate
  // finds a range in order.
  OnSheetFromToChanged();
  changed();
}

void PageFormatBooklet::OnSubsetChanged(int index)
{
  m_PrintData->bookletSubset = index;
  changed();
}

void PageFormatBooklet::OnBindingChanged(int index)
{
  m_PrintData->bookletBinding = index;
  changed();
}

void PageFormatBooklet::Activated()
{
  btnAutoRotateAndCenter->setChecked(m_PrintData->autoRotateCenter);
  // The ranges may have changed while another mode was shown.
  OnSheetFromToChanged();
}

void PageFormatBooklet::Deactivated()
{
  // No handler stores this box when it is clicked, so the record takes it over as the panel is
  // left.
  m_PrintData->autoRotateCenter = btnAutoRotateAndCenter->isChecked();
}

void PageFormatBooklet::GatherEditingValue()
{
  for (CIntegerInputControl* input : {sheetsFromCtrl, sheetsToCtrl})
    input->controlTextDidEndEditing();
}

void PageFormatBooklet::changed()
{
  if (m_delegate)
    m_delegate->OnPrintDataChanged(this);
}
