/*
 * Calls the functions of an outside spelling table by their index and converts between Qt types
 * and engine types. Each call passes through entry, which looks the table up again, so without a
 * table the functions report no marks, no words and no suggestions. Notes cross over as a NoteText
 * that lives for one call.
 */
#include "BuildinAnnot/NoteSpeller.h"

#include "Common/EngineFrame.h"
#include "Common/StringConv.h"

#include <folvane/du.h>
#include <folvane/hft.h>

namespace {

HFT gSpellerHFT = nullptr;

using MisspelledProc = int16_t (*)(DVDoc, DUText, int32_t*, int32_t*, void*, void*);
using SuggestProc = int16_t (*)(DVDoc, const char*, void*, void*, char***, int32_t*);
using WordProc = void (*)(const char*);
using NextWordProc = int16_t (*)(DUText, int32_t*, int32_t*, void*);
using CheckProc = void (*)(DVDoc, void*, DUText, void*, void*, NoteSpellReplaceProc, void*);
using BoolProc = int16_t (*)();
using ColorProc = uint32_t (*)();

// The index alone decides which function is called, and the cast is unchecked: Proc must match the
// signature of that entry exactly. Null without the table, which the callers test before calling.
template <class Proc> Proc entry(int index)
{
  return InitSpellerHFT() ? reinterpret_cast<Proc>(gSpellerHFT[index]) : nullptr;
}

// An engine text of the whole note for the length of one call.
class NoteText {
public:
  // Owns the engine text, so early returns release it too; copying is forbidden because two owners
  // would destroy it twice.
  explicit NoteText(const QString& text) : text_(ASTextFromString(text)) {}
  ~NoteText() { DUTextDestroy(text_); }
  NoteText(const NoteText&) = delete;
  NoteText& operator=(const NoteText&) = delete;
  DUText get() const { return text_; }

private:
  DUText text_;
};

} // namespace

bool InitSpellerHFT()
{
  // Asked each time: the plug-in that serves it may come or go.
  gSpellerHFT = nullptr;
  CallInEngineFrame(
      [] { gSpellerHFT = DUGetHFTByNameAndVersion(DUAtomFromString("Spell"), 0x10003); });
  return gSpellerHFT != nullptr;
}

bool NoteSpellMarksOn()
{
  auto proc = entry<BoolProc>(31);
  return proc && proc() != 0;
}

QColor NoteSpellMarkColor()
{
  auto proc = entry<ColorProc>(32);
  // The lowest byte is red, then green, then blue. The fallback 0x000000FF therefore gives pure
  // red.
  const uint32_t value = proc ? proc() : 0x000000FF;
  return QColor::fromRgbF(float(value & 0xFF) / 255.0f, float((value >> 8) & 0xFF) / 255.0f,
                          float((value >> 16) & 0xFF) / 255.0f, 1.0f);
}

bool NoteSpellNextMisspelled(DVDoc doc, const QString& text, int32_t* start, int32_t* end)
{
  auto proc = entry<MisspelledProc>(2);
  if (!proc)
    return false;
  NoteText engineText(text);
  // This entry answers 0 when it has found a word, so the start value 1 stands for "nothing
  // found". The entry in NoteSpellNextWord works the other way round: nonzero means found.
  int16_t answer = 1;
  CallInEngineFrame([&] { answer = proc(doc, engineText.get(), start, end, nullptr, nullptr); });
  return answer == 0;
}

bool NoteSpellNextWord(const QString& text, int32_t* start, int32_t* end)
{
  auto proc = entry<NextWordProc>(19);
  if (!proc)
    return false;
  NoteText engineText(text);
  int16_t answer = 0;
  CallInEngineFrame([&] { answer = proc(engineText.get(), start, end, nullptr); });
  return answer != 0;
}

QStringList NoteSpellSuggestions(DVDoc doc, const QString& word, bool* known)
{
  QStringList suggestions;
  *known = false;
  auto proc = entry<SuggestProc>(3);
  if (!proc)
    return suggestions;
  // Kept in a variable because the call below uses a pointer into its bytes.
  const QByteArray utf8 = word.toUtf8();
  char** list = nullptr;
  int32_t count = 0;
  int16_t answer = 0;
  CallInEngineFrame([&] { answer = proc(doc, utf8.constData(), nullptr, nullptr, &list, &count); });
  *known = answer != 0;
  // The strings and the array that holds them pass to this side, and each is released with DUfree
  // after copying. A count without a list is ignored.
  for (int32_t i = 0; list && i < count; ++i) {
    suggestions.append(QString::fromUtf8(list[i]));
    DUfree(list[i]);
  }
  if (list)
    DUfree(list);
  return suggestions;
}

void NoteSpellAddWord(const QString& word)
{
  // The temporary UTF-8 bytes live until the end of the full expression, which covers the call.
  if (auto proc = entry<WordProc>(11))
    CallInEngineFrame([&] { proc(word.toUtf8().constData()); });
}

void NoteSpellRemoveWord(const QString& word)
{
  if (auto proc = entry<WordProc>(12))
    CallInEngineFrame([&] { proc(word.toUtf8().constData()); });
}

void NoteSpellCheck(DVDoc doc, const QString& text, NoteSpellReplaceProc replace, void* clientData)
{
  auto proc = entry<CheckProc>(20);
  if (!proc)
    return;
  // The check works on a copy of the text taken now. Corrections come back through replace, so
  // clientData must stay valid until the call returns.
  NoteText engineText(text);
  CallInEngineFrame(
      [&] { proc(doc, nullptr, engineText.get(), nullptr, nullptr, replace, clientData); });
}
