// Fonts are read when the first text is measured: the font configuration
// (every configuration file and font cache), then Qt's list of the fonts
// it offers. Started first thing, on a worker, the reading runs beside the
// platform's start-up and the window's first objects instead of after them.
#pragma once

#include <thread>

class FontSetup {
public:
  // Starts reading the font configuration.
  FontSetup();
  // Waits for the reading to end.
  ~FontSetup();
  FontSetup(const FontSetup&) = delete;
  FontSetup& operator=(const FontSetup&) = delete;

  // Once the application object exists: goes on to Qt's font list, which
  // must be read to its end (wait) before the application object goes.
  void platformReady();
  // Waits for the reading to end; call before the first text is measured.
  void wait();

private:
  std::thread configuration_;
  std::thread fontList_;
};
