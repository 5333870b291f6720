/*
 * Reads one page's word list from the engine, turns each word into UTF-16 units and adds it to the
 * page text. The list is borrowed from the finder and goes back on success and on failure alike.
 */
#include "FindEngine.h"

#include <folvane/dd.h>

bool FindReadPage(const FindEngineProcs& engine, DDWordFinder finder, int32_t page,
                  FindPageText& text)
{
  text.clear();
  bool acquired = false;
  try {
    DDWord* words = nullptr;
    int32_t count = 0;
    engine.acquireWords(finder, page, nullptr, &words, nullptr, nullptr, &count);
    acquired = true;
    char bytes[2 * DD_WORD_MAX_UNITS + 2];
    uint8_t types[2 * DD_WORD_MAX_UNITS + 2];
    char16_t units[DD_WORD_MAX_UNITS + 1];
    bool leaveOut[DD_WORD_MAX_UNITS + 1];
    for (int32_t i = 0; i < count && words; ++i) {
      DDWord word = words[i];
      const int32_t length = engine.wordLength(word);
      const uint16_t attr = engine.wordAttr(word);
      engine.wordString(word, bytes, 2 * length);
      // The bytes come high one first: 0x20 0xAC gives 0x20AC. The casts stop a signed char from
      // spreading its sign into the upper bits.
      for (int32_t u = 0; u < length; ++u)
        units[u] = char16_t((uint8_t(bytes[2 * u]) << 8) | uint8_t(bytes[2 * u + 1]));
      const bool* skip = nullptr;
      if (attr & DD_WORD_HAS_IGNORABLE) {
        engine.wordCharTypes(word, types, 2 * length);
        // Types take two bytes per unit; the ignore flag is read from the first.
        for (int32_t u = 0; u < length; ++u)
          leaveOut[u] = (types[2 * u] & DD_CHAR_TYPE_IGNORE) != 0;
        skip = leaveOut;
      }
      text.addWord(units, length, skip, attr);
    }
    engine.releaseWords(finder, page);
    return true;
  } catch (...) {
    // An unreadable page is skipped; the list, when it was taken, goes back.
    if (acquired) {
      try {
        engine.releaseWords(finder, page);
      } catch (...) {
      }
    }
    text.clear();
    return false;
  }
}
