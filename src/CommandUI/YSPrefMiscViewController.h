// The "Miscellaneous" preference page: reopening where the user left off,
// opening in place, links from web addresses, layer usage, the default
// tool, what a click of the hand tool does, and forgetting the answers the
// user asked alerts to remember.
#pragma once

#include "CommandUI/YSPrefView.h"

#include <QObject>
#include <QPointer>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

class YSPrefMiscViewController : public QObject, public YSPrefViewController {
  Q_OBJECT

public:
  YSPrefMiscViewController();

  QWidget* view() override;
  bool checkData() override;
  bool updateData() override;

  // The scroll hint shows only while scrolling down is chosen.
  void radioClicked();
  // Forgets every remembered alert answer at once.
  void resetButtonClicked();

  QCheckBox* checkRestoreLastView() const { return checkRestoreLastView_; }
  QCheckBox* checkOpenInPlace() const { return checkOpenInPlace_; }
  QCheckBox* checkCreateLinkFromURL() const { return checkCreateLinkFromURL_; }
  QCheckBox* checkAllowLayer() const { return checkAllowLayer_; }
  QCheckBox* checkDefaultSelectTool() const { return checkDefaultSelectTool_; }
  QRadioButton* radioDoNothing() const { return radioDoNothing_; }
  QRadioButton* radioPageDown() const { return radioPageDown_; }
  QRadioButton* radioScrollDown() const { return radioScrollDown_; }
  QLabel* labelScrollHint() const { return labelScrollHint_; }
  QPushButton* resetButton() const { return resetButton_; }

private:
  void viewDidLoad();
  void initialize();

  QPointer<QWidget> view_;
  QCheckBox* checkRestoreLastView_ = nullptr;
  QCheckBox* checkOpenInPlace_ = nullptr;
  QCheckBox* checkCreateLinkFromURL_ = nullptr;
  QCheckBox* checkAllowLayer_ = nullptr;
  QCheckBox* checkDefaultSelectTool_ = nullptr;
  QRadioButton* radioDoNothing_ = nullptr;
  QRadioButton* radioPageDown_ = nullptr;
  QRadioButton* radioScrollDown_ = nullptr;
  QLabel* labelScrollHint_ = nullptr;
  QPushButton* resetButton_ = nullptr;
};
