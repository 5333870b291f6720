// The preference page "Update": one switch for the automatic check.
#pragma once

#include <folvane/types.h>

#include <QWidget>

class QCheckBox;

class PrefView : public QWidget {
  Q_OBJECT
public:
  static PrefView* create();
  DUBool CheckData() const { return 1; }
  void SavePref();

  QCheckBox* chkEnableAutoUpdate = nullptr;

private:
  PrefView();
};
