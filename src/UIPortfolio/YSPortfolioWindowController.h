// The portfolio properties dialog: the schema's columns (add, delete, show,
// hide, reorder), the sort, the initial view and which member opens first.
// It works on a copy of the fields and only answers; the portfolio tab
// writes the document.
#pragma once

#include "KeyboardNavigation/KeyboardNavigationWindowController.h"
#include "Package/PackageInfo.h"

#include <folvane/types.h>

#include <cstdint>
#include <memory>
#include <vector>

class KeyboardNavigationButton;
class KeyboardNavigationComboBox;
class KeyboardNavigationPanel;
class PortfolioCmdDelegate;
class QCheckBox;
class QLabel;
class QListWidget;

// The initial view the catalog's collection asks for: 0 details, 1 tiles,
// 2 navigator hidden, 3 custom; 0 when there is none or the engine raised.
int32_t ReadPortfolioInitialView(DDDoc doc);

class YSPortfolioWindowController final : public KeyboardNavigationWindowController {
  Q_OBJECT

public:
  // asDefaultDoc: bit 0 the check box is on, bit 1 it speaks of the selected
  // member (else of the cover), bit 2 it is disabled.
  YSPortfolioWindowController(DDDoc doc, PortfolioCmdDelegate* delegate, uint32_t asDefaultDoc);
  ~YSPortfolioWindowController() override;

  // 1 after OK, 0 otherwise.
  int64_t runModal();

  // Read after runModal answered 1.
  const std::vector<SCollectionField>& getFields() const { return m_schema; }
  // Into getFields; -1 when no sort field was chosen.
  int32_t getSortByFieldIndex() const;
  bool getSortAscending() const;
  int32_t getInitialView() const { return m_initialViewType; }
  bool getInitialViewChanged() const { return m_bInitialViewTypeChanged; }
  uint32_t getAsDefaultDoc() const { return m_asDefaultDoc; }

  void OnClickUp();
  void OnClickDown();
  void OnClickShow();
  void OnClickHide();
  void OnClickAdd();
  void OnClickDelete();
  void OnShowHideFieldChk(int row, bool visible);
  void OnInitialViewChange();
  void OnClickOK();
  void OnClickCancel();
  void UpdateButtons();

  QWidget* panel() const;
  QListWidget* fieldList() const { return mFieldList; }
  // The row's check box, or null.
  QCheckBox* rowCheckBox(int row) const;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void build();
  void InitInitialView();
  void InitComboBoxs();
  void InitFieldList();
  void reloadFieldList();
  void addRow(int row);
  // The valid selected row, or -1.
  int selectedRow() const;
  void selectRow(int row);
  void swapRows(int row, int other);
  void setVisible(int row, bool visible);

  DDDoc mDoc = nullptr;
  PortfolioCmdDelegate* mDelegate = nullptr;
  const SPackageInfo* m_pPackageInfo = nullptr;
  std::vector<SCollectionField> m_schema;
  int32_t m_initialViewType = 0;
  bool m_bInitialViewTypeChanged = false;
  uint32_t m_asDefaultDoc = 0;
  int64_t ret = 0;

  std::unique_ptr<KeyboardNavigationPanel> mPanel;
  QLabel* fieldLabel = nullptr;
  QListWidget* mFieldList = nullptr;
  KeyboardNavigationButton* btnUp = nullptr;
  KeyboardNavigationButton* btnDown = nullptr;
  KeyboardNavigationButton* btnShow = nullptr;
  KeyboardNavigationButton* btnHide = nullptr;
  KeyboardNavigationButton* btnAdd = nullptr;
  KeyboardNavigationButton* btnDelete = nullptr;
  QLabel* sortbyLabel = nullptr;
  QLabel* sortorderLabel = nullptr;
  QLabel* initialViewLabel = nullptr;
  KeyboardNavigationComboBox* sortbyValue = nullptr;
  KeyboardNavigationComboBox* sortorderValue = nullptr;
  KeyboardNavigationComboBox* initialViewValue = nullptr;
  QCheckBox* chkShowCoverWhenOpen = nullptr;
  KeyboardNavigationButton* btnOK = nullptr;
  KeyboardNavigationButton* btnCancel = nullptr;
};
