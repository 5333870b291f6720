#include "DVAPI/DVProgressWindow.h"

#include <QString>

namespace {

// Keeps the state a real window would show.
class StateOnlyProgressWindow final : public DVProgressWindow {
public:
  void startAnimation(bool) override {}
  void stopAnimation() override {}
  void setShowCancel(bool show) override { showCancel_ = show; }
  bool showCancel() const override { return showCancel_; }
  void setDuration(int32_t duration) override { duration_ = duration; }
  int32_t duration() const override { return duration_; }
  void setCurrValue(int32_t value) override { value_ = value; }
  int32_t currValue() const override { return value_; }
  void setText(const QString&) override {}
  // Without a window there is no Cancel to choose, so an operation that polls this runs to its
  // end.
  bool isCancelled() const override { return false; }

private:
  bool showCancel_ = false;
  int32_t duration_ = 0;
  int32_t value_ = 0;
};

DVProgressWindowFactory gFactory = nullptr;

} // namespace

void DVSetProgressWindowFactory(DVProgressWindowFactory factory)
{
  gFactory = factory;
}

std::unique_ptr<DVProgressWindow> DVMakeProgressWindow()
{
  // The factory is read at each call, so installing another one affects only windows made
  // afterwards.
  if (gFactory)
    return gFactory();
  return std::make_unique<StateOnlyProgressWindow>();
}
