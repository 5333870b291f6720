// Fonts are read when the first text is measured: the font configuration
// (every configuration file and font cache), then Qt's list of the fonts it
// offers. Started on a worker once the application object exists, the
// reading runs beside the window's first objects instead of before them;
// Qt reads the list under its font lock, so the first text measured on the
// main thread waits there for what is not read yet.
#pragma once

#include <thread>

class FontSetup {
public:
  // Starts reading; the application object must outlive the reading (wait).
  FontSetup();
  // Waits for the reading to end.
  ~FontSetup();
  FontSetup(const FontSetup&) = delete;
  FontSetup& operator=(const FontSetup&) = delete;

  // Waits for the reading to end.
  void wait();

private:
  std::thread worker_;
};
