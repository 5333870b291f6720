#include "Common/FontSetup.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <fontconfig/fontconfig.h>

#include <system_error>

FontSetup::FontSetup()
{
  try {
    configuration_ = std::thread([] { FcInit(); });
  } catch (const std::system_error&) {
    // Without a thread the fonts are read when first needed.
  }
}

FontSetup::~FontSetup()
{
  wait();
}

void FontSetup::platformReady()
{
  if (fontList_.joinable())
    return;
  try {
    fontList_ = std::thread([this] {
      if (configuration_.joinable())
        configuration_.join();
      // Qt's font list and the interface font, as the first label asks.
      QFontDatabase::families();
      QFontMetricsF(QGuiApplication::font()).height();
    });
  } catch (const std::system_error&) {
  }
}

void FontSetup::wait()
{
  if (fontList_.joinable())
    fontList_.join();
  else if (configuration_.joinable())
    configuration_.join();
}
