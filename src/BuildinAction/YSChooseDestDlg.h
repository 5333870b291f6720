// Picks one of the named destinations it is given (in the order given),
// with one preselected. The column is fitted to the rows on a 0.2 s timer
// while the chooser runs.
#pragma once

#include "BuildinAction/YSActionPanel.h"

#include <QStringList>

#include <cstdint>

class KeyboardNavigationButton;
class QStandardItemModel;
class QTableView;
class QTimer;

class YSChooseDestDlg : public YSActionPanel {
  Q_OBJECT

public:
  static constexpr int kTickMs = 200;

  YSChooseDestDlg();
  ~YSChooseDestDlg() override;

  // 1 after OK, 0 after Cancel, -1001 after the close button. The first row
  // named selectedName is preselected, else row 0.
  int64_t runModal(const QStringList& names, const QString& selectedName);
  // Empty when no row is selected.
  QString getSelectedName() const;

  void okButtonClicked();
  void cancelButtonClicked();

  void startTimer();
  void killTimer();
  void updateTimerMethod();
  void updateColumnWidth();

  QTableView* tableView() const { return tableView_; }
  QTimer* timer() const { return timer_; }
  bool needsUpdate() const { return bNeedUpdate; }

private:
  void initialize();
  void reload();

  QWidget* stackView_ = nullptr;
  QTableView* tableView_ = nullptr;
  QStandardItemModel* model_ = nullptr;
  QStringList names;
  QTimer* timer_ = nullptr;
  bool bNeedUpdate = false;
  KeyboardNavigationButton* okButton_ = nullptr;
  KeyboardNavigationButton* cancelButton_ = nullptr;
};
