/* Engine preferences (anti-aliasing, greeking, display-list cache size). */
#ifndef FOLVANE_PREFS_H
#define FOLVANE_PREFS_H

#include "types.h"

enum {
  DD_PREF_ANTIALIAS_TEXT = 1,
  DD_PREF_GREEK_THRESHOLD = 2,
  DD_PREF_GREEK_TEXT = 3,
  DD_PREF_SHOW_LARGE_IMAGES = 4,
  DD_PREF_ANTIALIAS_IMAGES = 5,
  DD_PREF_ANTIALIAS_GRAPHICS = 6,
  DD_PREF_LCD_TEXT = 8,
  DD_PREF_APPLY_LAYER_USAGE = 9,
  DD_PREF_ALWAYS_ONE = 10,
  DD_PREF_DISPLAY_LIST_CACHE_MB = 100
};

FOLVANE_BEGIN_DECLS

/* Stores the value; changes apply to renders begun afterwards. Never raises. */
FOLVANE_API void DDSetPreference(int32_t number, uint32_t value);
/* The stored value or its default; unknown numbers answer 0 until set. */
FOLVANE_API uint32_t DDGetPreference(int32_t number);

FOLVANE_END_DECLS

#endif
