/*
 * Keeps the settings in one shared object and moves them between the preference store, the
 * numbered interface and the engine. The kSettings table ties each store key and number to a
 * field; load, save, getPreference and setPreference work from it and choose the conversion by the
 * field's type. The object is created and loaded by the first shared() call. Setting a rendering
 * number also pushes the engine's values again, and a real change is announced last.
 */
#include "DVAPI/YSAVPrefs.h"

#include "Common/ColorConv.h"
#include "DVAPI/DVAppPrefs.h"
#include "DVAPI/DVPrefNumbers.h"
#include "DVAPI/DVPrefs.h"
#include "DVAPI/YSDVPrefs.h"
#include "DVAPI/YSPrefsEnvironment.h"

#include <folvane/du.h>
#include <folvane/notify.h>
#include <folvane/prefs.h>

#include <atomic>
#include <cstring>
#include <variant>

namespace {

// Stays null until shared() has built the instance, so savePrefs can skip saving without creating
// and loading one.
std::atomic<YSAVPrefs*> gShared{nullptr};

using FlagField = uint16_t YSAVPrefs::*;
using ShortField = int16_t YSAVPrefs::*;
using IntField = int32_t YSAVPrefs::*;
using ColorField = QColor YSAVPrefs::*;
using Field = std::variant<FlagField, ShortField, IntField, ColorField>;

// A new setting needs a field, a row in kSettings and a default in load(). The field's type
// decides the handling: uint16_t is stored as a bool, int16_t and int32_t as integers, QColor as a
// colour.
struct Setting {
  const char* key;
  int32_t number;
  Field field;
};

// In the order in which the settings are read and written.
const Setting kSettings[] = {
    {"EnablePageCache", kDVPrefEnablePageCache, &YSAVPrefs::bEnablePageCache},
    {"EnableUsePageNumber", kDVPrefUseLogicalPageNumber, &YSAVPrefs::bUseLogicalPageNumber},
    {"AntialiasText", kDVPrefAntialiasText, &YSAVPrefs::bAntialiasText},
    {"AntialiasImages", kDVPrefAntialiasImages, &YSAVPrefs::bAntialiasImages},
    {"AntialiasGraphics", kDVPrefAntialiasGraphics, &YSAVPrefs::bAntialiasGraphics},
    {"GreekText", kDVPrefGreekText, &YSAVPrefs::bGreekText},
    {"GreekLevel", kDVPrefGreekLevel, &YSAVPrefs::nGreekLevel},
    {"ShowLargeImages", kDVPrefShowLargeImages, &YSAVPrefs::bShowLargeImages},
    {"ShowGrid", kDVPrefShowGrid, &YSAVPrefs::bShowGrid},
    {"SnapToGrid", kDVPrefSnapToGrid, &YSAVPrefs::bSnapToGrid},
    {"GridWidth", kDVPrefGridWidth, &YSAVPrefs::fxGridWidth},
    {"GridHeight", kDVPrefGridHeight, &YSAVPrefs::fxGridHeight},
    {"GridSubdivisions", kDVPrefGridSubdivisions, &YSAVPrefs::nGridSubdivisions},
    {"GridHOffset", kDVPrefGridHOffset, &YSAVPrefs::fxGridHOffset},
    {"GridVOffset", kDVPrefGridVOffset, &YSAVPrefs::fxGridVOffset},
    {"GridColor", kDVPrefGridColor, &YSAVPrefs::clrGrid},
    {"GridMinorColor", kDVPrefGridMinorColor, &YSAVPrefs::clrGridMinor},
    {"PageViewLayoutMode", kDVPrefPageViewLayoutMode, &YSAVPrefs::defLayoutMode},
    {"DefaultZoomScale", kDVPrefDefaultZoomScale, &YSAVPrefs::fxDefZoomScale},
    {"DefaultZoomType", kDVPrefDefaultZoomType, &YSAVPrefs::defZoomType},
    {"PageUnits", kDVPrefPageUnits, &YSAVPrefs::unitType},
    {"FullScreenColor", kDVPrefFullScreenColor, &YSAVPrefs::clrFullScreen},
    {"FullScreenChangeTimeDelay", kDVPrefFullScreenDelay, &YSAVPrefs::nFullScreenDelay},
    {"FullScreenClick", kDVPrefFullScreenClick, &YSAVPrefs::bFullScreenClick},
    {"FullScreenCursor", kDVPrefFullScreenCursor, &YSAVPrefs::nFullScreenCursor},
    {"FullScreenEscape", kDVPrefFullScreenEscape, &YSAVPrefs::bFullScreenEscape},
    {"FullScreenLoop", kDVPrefFullScreenLoop, &YSAVPrefs::bFullScreenLoop},
    {"FullScreenUseTimer", kDVPrefFullScreenUseTimer, &YSAVPrefs::bFullScreenUseTimer},
    {"BrowserCheck", kDVPrefBrowserCheck, &YSAVPrefs::bBrowserCheck},
    {"ShowSplashAtStartup", kDVPrefShowSplashAtStartup, &YSAVPrefs::bShowSplashAtStartup},
    {"ShowPanelByDoc", kDVPrefShowPanelByDoc, &YSAVPrefs::bShowPanelByDoc},
    {"OpenInPlace", kDVPrefOpenInPlace, &YSAVPrefs::bOpenInPlace},
};

// Null for a number without a row; getPreference then answers 0, which looks the same as a stored
// 0, and setPreference does nothing.
const Setting* findSetting(int32_t number)
{
  for (const Setting& s : kSettings) {
    if (s.number == number)
      return &s;
  }
  return nullptr;
}

// Numbers whose change is pushed into the engine.
bool pushesEnginePrefs(int32_t number)
{
  // The same six numbers stand in SetPDPreference. Keep both lists alike, or a changed setting
  // reaches the engine only at some later push.
  switch (number) {
  case kDVPrefShowLargeImages:
  case kDVPrefGreekText:
  case kDVPrefGreekLevel:
  case kDVPrefAntialiasText:
  case kDVPrefAntialiasGraphics:
  case kDVPrefAntialiasImages:
    return true;
  default:
    return false;
  }
}

// One record per colour number, alive for the application's life.
_t_DDColorValue* colorRecord(int32_t number)
{
  // Separate records let a caller hold the grid and full-screen colours together. A new colour
  // setting needs its own slot and case, because getPreference writes to the result without a null
  // test.
  static _t_DDColorValue records[3];
  switch (number) {
  case kDVPrefFullScreenColor:
    return &records[0];
  case kDVPrefGridColor:
    return &records[1];
  case kDVPrefGridMinorColor:
    return &records[2];
  default:
    return nullptr;
  }
}

DUFixed gridOffsetDefault()
{
  return FloatToDUFixed(14.4);
}

} // namespace

YSAVPrefs::YSAVPrefs()
{
  // Completes what the member initialisers leave open, such as the three colours and the real grid
  // offsets.
  load();
}

YSAVPrefs& YSAVPrefs::shared()
{
  // The static initialiser runs once even when first calls race. The pointer is published after
  // the constructor has finished, so savePrefs cannot meet a half-loaded object, and the instance
  // is not deleted here, so references stay valid.
  static YSAVPrefs* instance = [] {
    auto* created = new YSAVPrefs;
    gShared.store(created);
    return created;
  }();
  return *instance;
}

void YSAVPrefs::loadPrefs()
{
  // Called for its side effect: the settings are loaded before the push below.
  shared();
  SetPDPreference();
}

void YSAVPrefs::savePrefs()
{
  if (YSAVPrefs* prefs = gShared.load())
    prefs->save();
}

// Calling this again on the living instance drops unsaved changes: each field returns to its
// default and is then read from the store, with no announcement and no engine push.
void YSAVPrefs::load()
{
  // Room for a three-letter code and the terminator that strcmp needs.
  char language[4];
  YSPrefsGetLanguage(language);
  const int32_t unitDefault = std::strcmp(language, "ENU") == 0 ? 1 : 2;
  const DUFixed offsetDefault = gridOffsetDefault();

  // Defaults, before the store is read over them.
  bEnablePageCache = 1;
  bUseLogicalPageNumber = 1;
  bAntialiasText = 1;
  bAntialiasImages = 1;
  bAntialiasGraphics = 1;
  bGreekText = 0;
  nGreekLevel = 6;
  bShowLargeImages = 1;
  bShowGrid = 0;
  bSnapToGrid = 0;
  fxGridWidth = 0x480000;
  fxGridHeight = 0x480000;
  nGridSubdivisions = 3;
  fxGridHOffset = offsetDefault;
  fxGridVOffset = offsetDefault;
  clrGrid = QColor::fromRgbF(128 / 255.0f, 128 / 255.0f, 1.0f, 1.0f);
  clrGridMinor = QColor::fromRgbF(192 / 255.0f, 192 / 255.0f, 1.0f, 1.0f);
  defLayoutMode = 0;
  fxDefZoomScale = 0x10000;
  defZoomType = 5;
  unitType = unitDefault;
  clrFullScreen = QColor(Qt::black);
  nFullScreenDelay = 5;
  bFullScreenClick = 1;
  nFullScreenCursor = 2;
  bFullScreenEscape = 1;
  bFullScreenLoop = 1;
  bFullScreenUseTimer = 0;
  bBrowserCheck = 1;
  bShowSplashAtStartup = 1;
  bShowPanelByDoc = 1;
  bOpenInPlace = 1;

  for (const Setting& s : kSettings) {
    // The lambda is instantiated for each field type. It passes the field's present value, the
    // default set above, along with the key.
    std::visit(
        [&](auto field) {
          using F = decltype(field);
          // Flags come back as exactly 0 or 1, although setPreference may have put another nonzero
          // value such as 2 in the field.
          if constexpr (std::is_same_v<F, FlagField>)
            this->*field = DVAppGetPrefBool(nullptr, s.key, this->*field) ? 1 : 0;
          else if constexpr (std::is_same_v<F, ShortField>)
            this->*field = static_cast<int16_t>(DVAppGetPrefInt(nullptr, s.key, this->*field));
          else if constexpr (std::is_same_v<F, IntField>)
            this->*field = DVAppGetPrefInt(nullptr, s.key, this->*field);
          else
            this->*field = DVAppGetPrefNSColor(nullptr, s.key, this->*field);
        },
        s.field);
  }
}

// Writes every row, changed or not, so values still at their default are passed to the store too.
void YSAVPrefs::save()
{
  for (const Setting& s : kSettings) {
    std::visit(
        [&](auto field) {
          using F = decltype(field);
          if constexpr (std::is_same_v<F, FlagField>)
            DVAppSetPrefBool(nullptr, s.key, this->*field);
          else if constexpr (std::is_same_v<F, ShortField> || std::is_same_v<F, IntField>)
            DVAppSetPrefInt(nullptr, s.key, this->*field);
          else
            DVAppSetPrefNSColor(nullptr, s.key, this->*field);
        },
        s.field);
  }
}

intptr_t YSAVPrefs::getPreference(int32_t number)
{
  if (number == kDVPrefCreateLinkFromURL)
    return static_cast<intptr_t>(YSDVPrefs::shared().bCreateLinkFromURL);
  const Setting* s = findSetting(number);
  if (!s)
    return 0;
  // A stored 0 or negative subdivision count reads as, and becomes, 1.
  if (number == 120 && nGridSubdivisions <= 0)
    nGridSubdivisions = 1;
  return std::visit(
      [&](auto field) -> intptr_t {
        using F = decltype(field);
        // Flags are unsigned and the other numbers signed: a flag of 0xFFFF answers 65535, a short
        // of -1 answers -1.
        if constexpr (std::is_same_v<F, FlagField>)
          return static_cast<intptr_t>(this->*field);
        else if constexpr (std::is_same_v<F, ShortField> || std::is_same_v<F, IntField>)
          return static_cast<intptr_t>(this->*field);
        else {
          // A colour is answered by address. Two readings of one number share the record, so a
          // caller comparing old and new must copy the first.
          _t_DDColorValue* record = colorRecord(number);
          *record = {};
          NSColorToPDColor(this->*field, record);
          return reinterpret_cast<intptr_t>(record);
        }
      },
      s->field);
}

void YSAVPrefs::setPreference(int32_t number, intptr_t value)
{
  bool changed = false;
  if (number == kDVPrefCreateLinkFromURL) {
    // This flag lives in YSDVPrefs and has no row in kSettings, so save() here does not write it,
    // though its change is announced like the others.
    const auto flag = static_cast<uint16_t>(value);
    uint16_t& current = YSDVPrefs::shared().bCreateLinkFromURL;
    changed = current != flag;
    if (changed)
      current = flag;
  } else {
    const Setting* s = findSetting(number);
    if (!s)
      return;
    // The visitor stores the value and answers whether the field really changed.
    changed = std::visit(
        [&](auto field) -> bool {
          using F = decltype(field);
          if constexpr (std::is_same_v<F, FlagField>) {
            // Cut to the field's width before comparing: 0x10001 counts as 1, so a flag already 1
            // is left alone and nothing is announced.
            const auto v = static_cast<uint16_t>(value);
            if (this->*field == v)
              return false;
            this->*field = v;
          } else if constexpr (std::is_same_v<F, ShortField>) {
            const auto v = static_cast<int16_t>(value);
            if (this->*field == v)
              return false;
            this->*field = v;
          } else if constexpr (std::is_same_v<F, IntField>) {
            const auto v = static_cast<int32_t>(value);
            if (this->*field == v)
              return false;
            this->*field = v;
          } else {
            // A null record names no colour: nothing to compare or store.
            const auto* record = reinterpret_cast<const _t_DDColorValue*>(value);
            if (!record)
              return false;
            const QColor v = NSColorFromPDColor(record);
            if (this->*field == v)
              return false;
            this->*field = v;
          }
          return true;
        },
        s->field);
  }
  // Runs even when the value was the same, so setting a rendering number again refreshes the
  // engine. It comes before the announcement, so that listeners find the engine already up to
  // date.
  if (pushesEnginePrefs(number))
    SetPDPreference();
  if (changed)
    Notify_DVAppOldPrefDidChange(number);
}

// Sends the whole group each time, so one changed setting resends the other five. Values are read
// through DVAppGetPreference and cut to 32 bits.
void SetPDPreference()
{
  static const struct {
    int32_t engine;
    int32_t number;
  } kPushed[] = {{DD_PREF_ANTIALIAS_TEXT, kDVPrefAntialiasText},
                 {DD_PREF_GREEK_THRESHOLD, kDVPrefGreekLevel},
                 {DD_PREF_GREEK_TEXT, kDVPrefGreekText},
                 {DD_PREF_SHOW_LARGE_IMAGES, kDVPrefShowLargeImages},
                 {DD_PREF_ANTIALIAS_IMAGES, kDVPrefAntialiasImages},
                 {DD_PREF_ANTIALIAS_GRAPHICS, kDVPrefAntialiasGraphics}};
  for (const auto& p : kPushed)
    DDSetPreference(p.engine, static_cast<uint32_t>(DVAppGetPreference(p.number)));
  // Not backed by a setting, so it stands outside the table.
  DDSetPreference(DD_PREF_ALWAYS_ONE, 1);
}
