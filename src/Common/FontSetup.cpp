#include "Common/FontSetup.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

FontSetup::FontSetup()
{
  try {
    worker_ = std::thread([] { FcInit(); });
  } catch (const std::system_error&) {
    // Without a thread the configuration is read when first needed.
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
