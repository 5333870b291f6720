// The one progress window of long operations: a bar, a text line and a
// Cancel button. The dialogs install a factory; until then a window that
// only keeps its state stands in.
#pragma once

#include <cstdint>
#include <memory>

class QString;

class DVProgressWindow {
public:
  virtual ~DVProgressWindow() = default;
  // Shows the window; modal blocks the rest of the application.
  virtual void startAnimation(bool modal) = 0;
  virtual void stopAnimation() = 0;
  virtual void setShowCancel(bool show) = 0;
  virtual bool showCancel() const = 0;
  virtual void setDuration(int32_t duration) = 0;
  virtual int32_t duration() const = 0;
  virtual void setCurrValue(int32_t value) = 0;
  virtual int32_t currValue() const = 0;
  virtual void setText(const QString& text) = 0;
  // Whether Cancel was chosen.
  virtual bool isCancelled() const = 0;
};

using DVProgressWindowFactory = std::unique_ptr<DVProgressWindow> (*)();

// Null restores the stand-in.
void DVSetProgressWindowFactory(DVProgressWindowFactory factory);
std::unique_ptr<DVProgressWindow> DVMakeProgressWindow();
