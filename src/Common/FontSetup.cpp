#include "Common/FontSetup.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <system_error>

FontSetup::FontSetup()
{
  try {
    worker_ = std::thread([] {
      // Qt's font list and the interface font, as the first label asks.
      QFontDatabase::families();
      QFontMetricsF(QGuiApplication::font()).height();
    });
  } catch (const std::system_error&) {
    // Without a thread the fonts are read when first needed.
  }
}

FontSetup::~FontSetup()
{
  wait();
}

void FontSetup::wait()
{
  if (worker_.joinable())
    worker_.join();
}
