// The "FullScreen" preference page: automatic advance and its delay,
// looping, leaving, clicking, the cursor, the background colour and the
// navigation bar with its corner.
#pragma once

#include "CommandUI/YSPrefView.h"

#include <QObject>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class YSColorButton;

class YSPrefFullScreenViewController : public QObject, public YSPrefViewController {
  Q_OBJECT

public:
  static constexpr int kDelayMin = 1;
  static constexpr int kDelayMax = 60;
  static constexpr int kDelayDefault = 5;

  YSPrefFullScreenViewController();

  QWidget* view() override;
  // Only checks the delay, and only while advancing is on.
  bool checkData() override;
  bool updateData() override;

  // The advance box enables the delay field, the navigation bar box the
  // four corner buttons.
  void checkClicked(QCheckBox* sender);

  QCheckBox* checkAdvance() const { return checkAdvance_; }
  QCheckBox* checkLoop() const { return checkLoop_; }
  QCheckBox* checkEscape() const { return checkEscape_; }
  QCheckBox* checkClick() const { return checkClick_; }
  QCheckBox* checkShowNavigationBar() const { return checkShowNavigationBar_; }
  QLineEdit* editSeconds() const { return editSeconds_; }
  // In the navigation bar positions' order: left down, right down, left
  // top, right top.
  QRadioButton* radioPosition(int position) const { return radios_[position]; }
  QComboBox* popupCursor() const { return popupCursor_; }
  YSColorButton* btnBackgroundColor() const { return btnBackgroundColor_; }

private:
  void viewDidLoad();
  void initialize();
  void enablePositions(bool enable);

  QPointer<QWidget> view_;
  QCheckBox* checkAdvance_ = nullptr;
  QCheckBox* checkLoop_ = nullptr;
  QCheckBox* checkEscape_ = nullptr;
  QCheckBox* checkClick_ = nullptr;
  QCheckBox* checkShowNavigationBar_ = nullptr;
  QLineEdit* editSeconds_ = nullptr;
  QRadioButton* radios_[4] = {};
  QComboBox* popupCursor_ = nullptr;
  YSColorButton* btnBackgroundColor_ = nullptr;
};
