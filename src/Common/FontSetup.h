// The font configuration (every configuration file and font cache) is read
// when the first text is measured. Started first thing, on a worker, the
// reading runs beside the platform's start-up instead of after it.
#pragma once

#include <thread>

class FontSetup {
public:
  FontSetup();
  // Waits for the reading to end.
  ~FontSetup();
  FontSetup(const FontSetup&) = delete;
  FontSetup& operator=(const FontSetup&) = delete;

  // Waits for the reading to end; call before the first text is measured.
  void wait();

private:
  std::thread worker_;
};
