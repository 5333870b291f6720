#include "DVAPI/YSPrefsEnvironment.h"

#include <QGuiApplication>
#include <QLocale>
#include <QScreen>

#include <cstring>

namespace {

// The first preferred language decides; English is tested first.
void builtInLanguage(char code[4])
{
  static const struct {
    const char* part;
    const char* code;
  } kLanguages[] = {{"en", "ENU"}, {"ja", "JPN"}, {"ko", "KOR"}, {"fr", "FRA"},
                    {"de", "DEU"}, {"it", "ITA"}, {"es", "ESN"}};
  const QString first = QLocale::system().uiLanguages().value(0);
  const char* answer = "ENU";
  for (const auto& language : kLanguages) {
    if (!first.isEmpty() && first.contains(QLatin1String(language.part))) {
      answer = language.code;
      break;
    }
  }
  std::memcpy(code, answer, 4);
}

// Device width over physical width; the logical dpi when the screen reports
// no usable physical size (X servers and offscreen invent them).
double builtInScreenDpi()
{
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen)
    return 72.0;
  const double millimetres = screen->physicalSize().width();
  const double pixels = screen->geometry().width() * screen->devicePixelRatio();
  if (millimetres > 1.0 && pixels > 0.0) {
    const double dpi = pixels / millimetres * 25.4;
    if (dpi >= 20.0 && dpi <= 2000.0)
      return dpi;
  }
  return screen->logicalDotsPerInch();
}

YSLanguageProc gLanguage = nullptr;
YSScreenDpiProc gScreenDpi = nullptr;

} // namespace

void YSPrefsSetLanguageProc(YSLanguageProc proc)
{
  gLanguage = proc;
}

void YSPrefsSetScreenDpiProc(YSScreenDpiProc proc)
{
  gScreenDpi = proc;
}

void YSPrefsGetLanguage(char code[4])
{
  std::memset(code, 0, 4);
  (gLanguage ? gLanguage : builtInLanguage)(code);
}

double YSPrefsGetScreenDpi()
{
  return (gScreenDpi ? gScreenDpi : builtInScreenDpi)();
}
