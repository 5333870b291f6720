// The "RecentFiles" preference page: how many recent files the lists keep,
// typed or stepped from 1 to 50 in one box.
#pragma once

#include "CommandUI/YSPrefView.h"

#include <QObject>
#include <QPointer>

class QSpinBox;

class YSPrefRecentFilesViewController : public QObject, public YSPrefViewController {
  Q_OBJECT

public:
  static constexpr int kMinCount = 1;
  static constexpr int kMaxCount = 50;

  YSPrefRecentFilesViewController();

  QWidget* view() override;
  bool checkData() override;
  bool updateData() override;

  QSpinBox* spinNumber() const { return spinNumber_; }

private:
  void viewDidLoad();

  QPointer<QWidget> view_;
  QSpinBox* spinNumber_ = nullptr;
};
