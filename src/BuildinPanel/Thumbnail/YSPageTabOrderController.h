// The tab-order page of the page property sheet: the "Tabs" entry of the
// selected pages (row, column, structure or unspecified, which is also
// shown when the pages differ), written to every selected page as one undo
// step.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <QWidget>

class QLabel;
class QRadioButton;

class YSPageTabOrderController : public QWidget {
  Q_OBJECT

public:
  explicit YSPageTabOrderController(QWidget* parent = nullptr);
  ~YSPageTabOrderController() override;

  void setAVDoc(DVDoc doc);
  void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }
  void radioClicked();
  // An atom of "R", "C" or "S", or -1 for none.
  void setTabs(DUAtom tabs);

  QRadioButton* radioRowOrder() const { return radioRowOrder_; }
  QRadioButton* radioColOrder() const { return radioColOrder_; }
  QRadioButton* radioDocStructure() const { return radioDocStructure_; }
  QRadioButton* radioUnspecified() const { return radioUnspecified_; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  QRadioButton* radioRowOrder_ = nullptr;
  QRadioButton* radioColOrder_ = nullptr;
  QRadioButton* radioDocStructure_ = nullptr;
  QRadioButton* radioUnspecified_ = nullptr;
  QLabel* labelHint_ = nullptr;
  DVDoc doc_ = nullptr;
  bool enabled_ = false;
};

// The page's "Tabs" name, or -1 without one or on an engine error.
DUAtom GetTabsFromPage(DVDoc doc, int32_t page);
