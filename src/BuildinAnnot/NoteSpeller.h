// The outside spelling table "Spell" 0x10003 as the note editor calls it.
// Positions are in UTF-16 code units of the note's text.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <QColor>
#include <QString>
#include <QStringList>

#include <cstdint>

// Replaces [start, end) of the note with the text; answers 1.
using NoteSpellReplaceProc = int32_t (*)(void* ignored, DUText text, int32_t start, int32_t end,
                                         void* clientData);

// Whether the table is served now.
bool InitSpellerHFT();
// Entry 31: marks switched on.
bool NoteSpellMarksOn();
// Entry 32 as a colour.
QColor NoteSpellMarkColor();
// Entry 2: the next misspelled word at or after *start.
bool NoteSpellNextMisspelled(DVDoc doc, const QString& text, int32_t* start, int32_t* end);
// Entry 19: the next word at or after *start.
bool NoteSpellNextWord(const QString& text, int32_t* start, int32_t* end);
// Entry 3: the suggestions; *known says the word is in the user's
// dictionary (the menu offers removing it).
QStringList NoteSpellSuggestions(DVDoc doc, const QString& word, bool* known);
void NoteSpellAddWord(const QString& word);
void NoteSpellRemoveWord(const QString& word);
// Entry 20: the interactive check.
void NoteSpellCheck(DVDoc doc, const QString& text, NoteSpellReplaceProc proc, void* clientData);
