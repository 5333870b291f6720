// A progress window that shows nothing and is never cancelled; tests
// override what they watch.
#pragma once

#include "DVAPI/DVProgressWindow.h"

class QuietProgressWindow : public DVProgressWindow {
public:
  void startAnimation(bool) override {}
  void stopAnimation() override {}
  void setShowCancel(bool) override {}
  bool showCancel() const override { return true; }
  void setDuration(int32_t) override {}
  int32_t duration() const override { return 0; }
  void setCurrValue(int32_t) override {}
  int32_t currValue() const override { return 0; }
  void setText(const QString&) override {}
  bool isCancelled() const override { return false; }
};
