// A stand-in for the outside note services: serves "Spell" version 0x10003
// while loaded, in which every word "teh" outside the user's dictionary is
// misspelled, with the suggestions "the", "tea" and "ten", and words are
// runs of ASCII letters; registers the navigation panel "Comments" with a
// plain view and counts its activations, and an authoring handler that
// takes Text annotations, so that notes can be selected for the panel.
// NoteProbeNoteMenu asks the
// viewer table for a note's menu items. It reaches the application only
// through function tables.
#include "DVAPI/DVAuthHandler.h"
#include "DVAPI/DVPanelRegistry.h"
#include "NoteProbeState.h"
#include "PluginTables.h"
#include "ProbeMain.h"

#include <folvane/du.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

namespace {

using namespace test_plugin;

constexpr uint32_t kSpellVersion = 0x10003;
// Entries are numbered from 0 and the highest one filled in provide is 32, hence 33.
constexpr uint32_t kSpellEntries = 33;

using RegisterNavigationPanel = void (*)(const char*, const char*, int16_t,
                                         const _t_DVPanelHandlerRec*, void*);
using ReplaceProc = int32_t (*)(void*, DUText, int32_t, int32_t, void*);

NoteProbeState gState{};
// The words that addWord was given. Each spelling check consults it, so adding "teh" makes later
// checks pass over that word.
std::set<std::string> gDictionary;
AtomFromString gAtom = nullptr;
HFT gCore = nullptr;
HFT gSupport = nullptr;
HFT gText = nullptr;
HFT gViewer = nullptr;
HFT gModel = nullptr;
HFTServer gServer = nullptr;
// Made on the first accepted request in provide and shared by later ones.
HFT gTable = nullptr;

void* allocate(size_t size)
{
  return entry<void* (*)(size_t)>(gSupport, 1)(size);
}

void release(void* block)
{
  entry<void (*)(void*)>(gSupport, 3)(block);
}

// The text as UTF-16 code units, the units the positions count.
std::u16string units(DUText text)
{
  // The entry returns a new block that belongs to the caller, so it is released once the string is
  // built. A null answer gives an empty string, and the text ends at its first zero unit.
  auto* copy =
      static_cast<char16_t*>(entry<void* (*)(DUText, int32_t)>(gText, 4)(text, DU_UTF16HOST));
  std::u16string out = copy ? std::u16string(copy) : std::u16string();
  if (copy)
    release(copy);
  return out;
}

bool isLetter(char16_t c)
{
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Narrows each unit to a char, which loses nothing here because it is only given runs of ASCII
// letters.
std::string ascii(const std::u16string& s)
{
  return std::string(s.begin(), s.end());
}

// The next word at or after *start.
bool nextWordIn(const std::u16string& s, int32_t* start, int32_t* end)
{
  // A negative start counts as 0. The end is exclusive: in "ab, teh" a search from 2 skips the
  // comma and the space and gives 4 and 7. A start inside a word yields the rest of that word, not
  // the whole.
  size_t i = size_t(*start < 0 ? 0 : *start);
  while (i < s.size() && !isLetter(s[i]))
    ++i;
  // When no letter is left, *start and *end keep their values.
  if (i >= s.size())
    return false;
  size_t j = i;
  while (j < s.size() && isLetter(s[j]))
    ++j;
  *start = int32_t(i);
  *end = int32_t(j);
  return true;
}

bool misspelledWord(const std::string& word)
{
  // The comparison is exact, so "Teh" is not misspelled.
  return word == "teh" && !gDictionary.count(word);
}

// Entry 2: answers 0 with the next misspelled word.
int16_t nextMisspelled(DVDoc, DUText text, int32_t* start, int32_t* end, void*, void*)
{
  const std::u16string s = units(text);
  // Works on local positions, so the caller's *start and *end change only when a misspelled word
  // is found.
  int32_t from = *start, to = 0;
  while (nextWordIn(s, &from, &to)) {
    if (misspelledWord(ascii(s.substr(size_t(from), size_t(to - from))))) {
      *start = from;
      *end = to;
      return 0;
    }
    // Goes on from the exclusive end of the word just passed, so each round moves forward and the
    // loop ends.
    from = to;
  }
  return 1;
}

// Entry 3: non-zero when the word is the user's.
int16_t suggestions(DVDoc, const char* word, void*, void*, char*** list, int32_t* count)
{
  *list = nullptr;
  *count = 0;
  // The suggestions depend on the word alone, while the answer depends on the dictionary: once
  // added, "teh" still gets its three suggestions but the call answers 1.
  if (word && std::strcmp(word, "teh") == 0) {
    const char* words[] = {"the", "tea", "ten"};
    *list = static_cast<char**>(allocate(sizeof(char*) * 3));
    // Each string is a block of its own: three letters and the terminator make 4 bytes. They come
    // from the support table's allocator, as does the list that holds them.
    for (int i = 0; i < 3; ++i) {
      (*list)[i] = static_cast<char*>(allocate(4));
      std::memcpy((*list)[i], words[i], 4);
    }
    *count = 3;
  }
  return word && gDictionary.count(word) ? 1 : 0;
}

void addWord(const char* word)
{
  if (!word)
    return;
  gDictionary.insert(word);
  std::snprintf(gState.lastAdded, sizeof gState.lastAdded, "%s", word);
  // Taken from the set's size, so adding the same word twice counts once, although lastAdded is
  // written each time.
  gState.dictionary = int(gDictionary.size());
}

void removeWord(const char* word)
{
  // A null or unknown word removes nothing; the count is still brought up to date.
  if (word)
    gDictionary.erase(word);
  gState.dictionary = int(gDictionary.size());
}

// Entry 19.
int16_t nextWord(DUText text, int32_t* start, int32_t* end, void*)
{
  return nextWordIn(units(text), start, end) ? 1 : 0;
}

// Entry 20: replaces every misspelled word with its first suggestion, the
// last first, so that earlier positions hold.
void checkSpelling(DVDoc doc, void*, DUText text, void*, void*, ReplaceProc replace,
                   void* clientData)
{
  ++gState.checks;
  // At most 64 words are handled in one check; any beyond them stay as they are.
  int32_t words[64][2];
  int found = 0;
  int32_t start = 0, end = 0;
  // All positions are gathered before the first replacement, so the callback cannot disturb the
  // search. For "teh or teh" the pairs are 0, 3 and 7, 10.
  while (found < 64 && nextMisspelled(doc, text, &start, &end, nullptr, nullptr) == 0) {
    words[found][0] = start;
    words[found][1] = end;
    ++found;
    start = end;
  }
  using FromEncoded = DUText (*)(const char*, int32_t);
  using Destroy = void (*)(DUText);
  // The pair at 7 is replaced before the one at 0. With a null callback nothing is replaced,
  // though the check is still counted.
  for (int i = found - 1; i >= 0 && replace; --i) {
    // A fresh text is made for each replacement and destroyed as soon as the callback returns, so
    // the callback may use it only during the call.
    DUText word = entry<FromEncoded>(gText, 6)("the", DU_HOST_UTF8);
    replace(nullptr, word, words[i][0], words[i][1], clientData);
    entry<Destroy>(gText, 12)(word);
  }
}

int16_t marksOn()
{
  return 1;
}

uint32_t markColor()
{
  return 0x000000FF;
}

HFT provide(HFTServer server, uint32_t version, void*)
{
  // Refuses only versions above the one served; an older request gets the same table.
  if (version > kSpellVersion)
    return nullptr;
  if (!gTable) {
    gTable = entry<TableNew>(gSupport, 8)(server, kSpellEntries);
    // Generic over the procedure type so that differently shaped functions can share it. The casts
    // drop their signatures, so each function has to match what callers of that entry number
    // expect.
    auto put = [](uint32_t n, auto proc) {
      entry<ReplaceEntry>(gSupport, 10)(gTable, n, reinterpret_cast<void*>(proc), 0);
    };
    put(2, &nextMisspelled);
    put(3, &suggestions);
    put(11, &addWord);
    put(12, &removeWord);
    put(19, &nextWord);
    put(20, &checkSpelling);
    put(31, &marksOn);
    put(32, &markColor);
  }
  return gTable;
}

void activateComments(DVPanelView, int16_t activated)
{
  // The conditional picks which counter to raise: non-zero raises commentsShown, zero raises
  // commentsHidden.
  ++(activated ? gState.commentsShown : gState.commentsHidden);
}

DUBool exportHFTs()
{
  gServer = entry<ServerNew>(gSupport, 6)("Spell", provide, nullptr, nullptr);
  return gServer ? 1 : 0;
}

DUAtom authoringType()
{
  return gAtom("NoteProbe");
}

DUBool acceptNote(DVDoc, DDAnnot annot, DUBool)
{
  // Atoms are compared as values, so only annotations whose subtype is exactly "Text" are taken.
  return entry<DUAtom (*)(DDAnnot)>(gModel, 171)(annot) == gAtom("Text") ? 1 : 0;
}

DUBool registerPanelAndHandler()
{
  // Static, so the panel's callbacks stay at a valid address after this function returns; the
  // authoring handler below is a local.
  static _t_DVPanelHandlerRec procs{};
  procs.Activate = activateComments;
  entry<RegisterNavigationPanel>(gViewer, 1004)("Comments", "Comments", 0, &procs, nullptr);
  _t_DVAuthHandler handler{};
  handler.GetType = authoringType;
  handler.AcceptAnnot = acceptNote;
  entry<void (*)(const _t_DVAuthHandler*)>(gViewer, 1028)(&handler);
  return 1;
}

void unload()
{
  // Gives the support table, the served table and the server to the shared helper. Clearing the
  // dictionary leaves the count in gState as it was.
  destroyServed(gSupport, gTable, gServer);
  gDictionary.clear();
}

bool findTables(probe_main::AtomFromString atom, probe_main::GetHFT getHFT)
{
  gAtom = atom;
  gCore = probe_main::gCore;
  gSupport = getHFT(atom("AcroSupport"), 0x90000);
  gText = getHFT(atom("ASExtra"), 0x90000);
  gViewer = getHFT(atom("ZodeDiva"), 0x90000);
  gModel = getHFT(atom("PDModel"), 0x90000);
  // gCore is not part of this check; it comes from probe_main and not from a table lookup. It is
  // needed later for turning atoms into names.
  return gSupport && gText && gViewer && gModel;
}

} // namespace

const probe_main::Probe probe_main::kProbe{"NoteProbe", findTables, registerPanelAndHandler,
                                           exportHFTs, unload};

extern "C" __attribute__((visibility("default"))) const NoteProbeState* NoteProbeGetState()
{
  return &gState;
}

// Builds a temporary menu, lets the viewer append the note's items, lists their names one per line
// in out and runs the first item named run. A null run only lists them.
extern "C" __attribute__((visibility("default"))) void NoteProbeNoteMenu(DVPageView view,
                                                                         DDAnnot popup, int32_t x,
                                                                         int32_t y, const char* run,
                                                                         char* out, int32_t size)
{
  using MenuNew = void* (*)(const char*, const char*, DUExtension);
  using MenuRelease = void (*)(void*);
  using AppendNoteItems = void (*)(DVPageView, DDAnnot, int32_t, int32_t, void*);
  using Count = int32_t (*)(void*);
  using ItemAt = void* (*)(void*, int32_t);
  using ItemProc = void (*)(void*);
  using ItemName = DUAtom (*)(void*);
  using AtomName = const char* (*)(DUAtom);
  void* menu = entry<MenuNew>(gViewer, 78)("Note", "NoteProbe:Menu", nullptr);
  entry<AppendNoteItems>(gViewer, 1156)(view, popup, x, y, menu);
  std::string names;
  void* toRun = nullptr;
  const int32_t count = entry<Count>(gViewer, 84)(menu);
  for (int32_t i = 0; i < count; ++i) {
    void* item = entry<ItemAt>(gViewer, 85)(menu, i);
    const char* name = entry<AtomName>(gCore, 7)(entry<ItemName>(gViewer, 94)(item));
    names += std::string(name ? name : "") + "\n";
    // The first match is kept for running after the loop and is the only handle not released here.
    // Later items of the same name are listed and released like the rest.
    if (run && name && std::strcmp(run, name) == 0 && !toRun)
      toRun = item;
    else
      entry<ItemProc>(gViewer, 92)(item);
  }
  if (toRun) {
    // Runs only after the whole menu has been listed, so the item's action cannot change the names
    // gathered. Its handle is released afterwards, and the menu last.
    entry<ItemProc>(gViewer, 105)(toRun);
    entry<ItemProc>(gViewer, 92)(toRun);
  }
  entry<MenuRelease>(gViewer, 80)(menu);
  // The names are cut to fit size and always terminated. With a null out or a size of 0 or less
  // nothing is written, but the item has still run.
  if (out && size > 0)
    std::snprintf(out, size_t(size), "%s", names.c_str());
}
