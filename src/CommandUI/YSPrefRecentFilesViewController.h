// The "RecentFiles" preference page: how many recent files the lists keep,
// typed or stepped from 1 to 50.
#pragma once

#include "CommandUI/YSPrefView.h"

#include <QObject>
#include <QPointer>

class QLineEdit;
class QSpinBox;

class YSPrefRecentFilesViewController : public QObject, public YSPrefViewController {
  Q_OBJECT

public:
  static constexpr int kMinCount = 1;
  static constexpr int kMaxCount = 50;

  YSPrefRecentFilesViewController();

  QWidget* view() override;
  // Refuses a count outside 1 to 50 with a note.
  bool checkData() override;
  bool updateData() override;

  // The stepper takes the typed count, held between 1 and 50.
  void controlTextDidEndEditing();
  // The field shows the stepped count.
  void stepperClick();

  QLineEdit* editNumber() const { return editNumber_; }
  QSpinBox* spinNumber() const { return spinNumber_; }

private:
  void viewDidLoad();
  void initialize();
  // The typed count; 0 for text that is not a number.
  int typedCount() const;

  QPointer<QWidget> view_;
  QLineEdit* editNumber_ = nullptr;
  QSpinBox* spinNumber_ = nullptr;
};
