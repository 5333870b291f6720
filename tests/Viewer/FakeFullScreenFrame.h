// One frame around a test's window, installed as the frame list while it
// lives; its viewer full screen is a flag the test sets and the frame's
// own commands change.
#pragma once

#include "DVAPI/DVFrame.h"

#include <vector>

namespace viewer_test {

class FakeFullScreenFrame : public DVFrameList, public DVFrame {
public:
  explicit FakeFullScreenFrame(QWidget* window, bool inFullScreen = false)
      : fullScreen(inFullScreen), window_(window), previous_(DVInstallFrameList(this))
  {}
  ~FakeFullScreenFrame() override { DVInstallFrameList(previous_); }
  DVFrame* activeFrame() const override { return const_cast<FakeFullScreenFrame*>(this); }
  std::vector<DVFrame*> frames() const override { return {activeFrame()}; }
  QWidget* window() const override { return window_; }
  DVDoc currentDocument() const override { return nullptr; }
  int32_t numDocs() const override { return 1; }
  int32_t numTabs() const override { return 1; }
  DVDoc documentAt(int32_t) const override { return nullptr; }
  bool isDoingFullScreen() const override { return fullScreen; }
  void togglePDFFullScreen() override { fullScreen = !fullScreen; }
  void syncExitFullScreen() override { fullScreen = false; }
  void closeCurrentTab() override {}

  bool fullScreen;

private:
  QWidget* window_;
  DVFrameList* previous_;
};

} // namespace viewer_test
