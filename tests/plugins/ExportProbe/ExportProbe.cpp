// The export probe: its from-PDF handlers are registered through entries
// of "ZodeDiva" by number; each records the copy it gets (pages, first
// words, layer states) and writes a small file where it is asked to, the
// PDF one a copy of what it gets.
#include "DVAPI/DVConversion.h"
#include "DVAPI/DVDocParams.h"
#include "ExportProbeState.h"
#include "PluginTables.h"
#include "ProbeMain.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

ExportProbeState gState{};
HFT gViewer = nullptr;
HFT gModel = nullptr;
HFT gSupport = nullptr;

// One output format: the handler's unique ID and the file extension it offers.
struct Format {
  const char* id;
  _t_DVConversionFileFilter filter;
};

// Each handler's filter and client data point into this table, so it must outlive the
// registrations. Its rows share one convert function, which learns its format from the client
// data.
const Format kFormats[] = {
    {"com.ynok.quarnel.jpeg", {"jpg"}},
    {"com.ynok.quarnel.png", {"png"}},
    {"com.ynok.quarnel.jpx", {"jpf"}},
    {"com.ynok.quarnel.tiff", {"tif"}},
    {"com.ynok.quarnel.TextTransSimple", {"txt"}},
    {"com.ynok.quarnel.TextTransUnicode", {"txt"}},
    {"com.ynok.quarnel.rtf", {"rtf"}},
    {"com.ynok.quarnel.docx", {"docx"}},
    {"com.ynok.quarnel.xls", {"xls"}},
    {"com.ynok.quarnel.xlsx", {"xlsx"}},
    {"com.ynok.quarnel.pptx", {"pptx"}},
    {"com.test.export.pdf", {"pdf"}},
};

// The first two words of the copy's first page, as the handler reads them.
void recordWords(DDDoc copy)
{
  // Emptied first, so that a copy without a word finder leaves an empty string and not the words
  // of the conversion before.
  gState.lastWords[0] = 0;
  using CreateFinder = DDWordFinder (*)(DDDoc, int32_t, int32_t, const void*);
  using AcquireList = int32_t (*)(DDWordFinder, int32_t, void*, DDWord**, void*, void*, int32_t*);
  DDWordFinder finder = test_plugin::entry<CreateFinder>(gModel, 129)(copy, 0, 0, nullptr);
  if (!finder)
    return;
  DDWord* words = nullptr;
  int32_t count = 0;
  test_plugin::entry<AcquireList>(gModel, 132)(finder, 0, nullptr, &words, nullptr, nullptr,
                                               &count);
  size_t used = 0;
  // The list may hold more words or fewer; at most two are read, and with none lastWords stays
  // empty.
  for (int32_t i = 0; i < count && i < 2; ++i) {
    DDWord nth = test_plugin::entry<DDWord (*)(DDWordFinder, int32_t)>(gModel, 134)(finder, i);
    // The engine answers the word's text as UTF-16BE without a terminator;
    // the zero unit left after it ends the word.
    unsigned char units[62] = {};
    // Two bytes less than the buffer are offered, so at most 60 bytes, or 30 units, are filled and
    // the last pair stays zero.
    test_plugin::entry<void (*)(DDWord, char*, int32_t)>(gModel, 137)(
        nth, reinterpret_cast<char*>(units), int32_t(sizeof units - 2));
    // Large enough for the longest case: 30 units of 3 UTF-8 bytes each are 90 bytes, which leaves
    // a zero byte at the end.
    char word[96] = {};
    size_t length = 0;
    for (size_t at = 0; at + 1 < sizeof units; at += 2) {
      // The high byte comes first: 00 E9 gives 0x00E9, which the two-byte branch below turns into
      // C3 A9. 20 AC gives 0x20AC, which takes three bytes, E2 82 AC.
      const unsigned unit = (unsigned(units[at]) << 8) | units[at + 1];
      if (unit == 0)
        break;
      // UTF-8 of the unit (a word of the fixtures stays in the BMP).
      if (unit < 0x80) {
        word[length++] = char(unit);
      } else if (unit < 0x800) {
        word[length++] = char(0xC0 | (unit >> 6));
        word[length++] = char(0x80 | (unit & 0x3F));
      } else {
        word[length++] = char(0xE0 | (unit >> 12));
        word[length++] = char(0x80 | ((unit >> 6) & 0x3F));
        word[length++] = char(0x80 | (unit & 0x3F));
      }
    }
    const int wrote = std::snprintf(gState.lastWords + used, sizeof gState.lastWords - used,
                                    "%s%s", i ? " " : "", word);
    // snprintf answers the length it wanted to write, not what fitted, so the sum is capped at 63.
    // After a first word of 70 bytes used is 63, and the second call has room for the terminator
    // only.
    used = std::min(used + size_t(wrote > 0 ? wrote : 0), sizeof gState.lastWords - 1);
  }
  // The word list is given back before the finder that produced it.
  test_plugin::entry<void (*)(DDWordFinder, int32_t)>(gModel, 133)(finder, 0);
  test_plugin::entry<void (*)(DDWordFinder)>(gModel, 130)(finder);
}

// The states of the copy's layers in its own context.
void recordLayers(DDDoc copy)
{
  gState.lastLayerCount = test_plugin::entry<int32_t (*)(DDDoc)>(gModel, 71)(copy);
  // lastLayers is filled only for 1 to 8 layers. Outside that range it keeps what it held, so
  // lastLayerCount must be looked at first.
  if (gState.lastLayerCount <= 0 || gState.lastLayerCount > 8)
    return;
  DabObj* groups = test_plugin::entry<DabObj* (*)(DDDoc)>(gModel, 72)(copy);
  // One slot more than the 8 layers let through above; only the first 8 are copied into the state.
  // Slots past the layer count start as zero.
  DUBool states[9] = {};
  DDOCContext context = test_plugin::entry<DDOCContext (*)(DDDoc)>(gModel, 69)(copy);
  test_plugin::entry<void (*)(DDOCContext, const DabObj*, DUBool*)>(gModel, 74)(context, groups,
                                                                                states);
  std::memcpy(gState.lastLayers, states, sizeof gState.lastLayers);
  // The group array is the caller's to free, through the same support entry that frees the path
  // string in convert.
  test_plugin::entry<void (*)(void*)>(gSupport, 3)(groups);
}

// Shared by all formats. It records what it got before it touches the target, so the counters and
// the copy's details are kept even when writing fails. It answers 1 only for a written file.
uint16_t convert(DUCab, uint32_t, DDDoc copy, DUPathName path, DUFileSys fileSys, void*,
                 void* clientData)
{
  // The client data is the row of kFormats given at registration; its const was cast away only to
  // fit the field.
  const Format& format = *static_cast<const Format*>(clientData);
  ++gState.conversions;
  std::snprintf(gState.lastHandler, sizeof gState.lastHandler, "%s", format.id);
  gState.lastPages = test_plugin::entry<int32_t (*)(DDDoc)>(gModel, 39)(copy);
  recordWords(copy);
  recordLayers(copy);
  using DisplayString = char* (*)(DUFileSys, DUPathName);
  char* target = test_plugin::entry<DisplayString>(gSupport, 75)(fileSys, path);
  if (!target)
    return 0;
  std::snprintf(gState.lastTarget, sizeof gState.lastTarget, "%s", target);
  bool written = false;
  // The PDF format saves through the model table, using the path and file system as they came; the
  // others write their ID with plain stdio to the platform path in target. The copy entry returns
  // nothing, so written is set without a check.
  if (std::strcmp(format.filter.extension, "pdf") == 0) {
    _t_DDDocCopyParams params{};
    params.size = sizeof params;
    params.newPath = path;
    params.fileSys = fileSys;
    params.saveChanges = 1;
    test_plugin::entry<void (*)(DDDoc, const _t_DDDocCopyParams*)>(gModel, 35)(copy, &params);
    written = true;
  } else if (std::FILE* out = std::fopen(target, "wb")) {
    written = std::fputs(format.id, out) >= 0;
    // fclose stands first in the condition so that the file is closed even after a failed fputs. A
    // failure on closing, when buffered bytes are flushed, also counts as not written.
    written = std::fclose(out) == 0 && written;
  }
  test_plugin::entry<void (*)(void*)>(gSupport, 3)(target);
  return written ? 1 : 0;
}

DUBool registerHandlers()
{
  // Iterates by reference on purpose: the handlers store addresses of the row and its filter, and
  // a loop copy would be gone after each pass.
  for (const Format& format : kFormats) {
    _t_DVConversionFromPDFHandler handler{};
    handler.common.size = sizeof handler;
    std::snprintf(handler.common.uniqueID, sizeof handler.common.uniqueID, "%s", format.id);
    handler.common.fileFilters = &format.filter;
    handler.common.numFileFilters = 1;
    handler.common.Convert = reinterpret_cast<void*>(&convert);
    handler.common.clientData = const_cast<Format*>(&format);
    test_plugin::entry<void (*)(const _t_DVConversionFromPDFHandler*)>(gViewer, 297)(&handler);
  }
  return 1;
}

bool findTables(probe_main::AtomFromString atom, probe_main::GetHFT getHFT)
{
  gViewer = getHFT(atom("ZodeDiva"), 0x90000);
  gModel = getHFT(atom("PDModel"), 0x90000);
  gSupport = getHFT(atom("AcroSupport"), 0x90000);
  // registerHandlers and convert call through these tables without checking, so finding fewer than
  // three of them is a failure.
  gState.tablesFound = gViewer && gModel && gSupport;
  return gState.tablesFound;
}

} // namespace

const probe_main::Probe probe_main::kProbe{"ExportProbe", findTables, registerHandlers};

extern "C" __attribute__((visibility("default"))) const ExportProbeState* ExportProbeGetState()
{
  return &gState;
}

// Fills only the size and the filter ID, which can be a uniqueID from kFormats, and passes on the
// viewer table's answer.
extern "C" __attribute__((visibility("default"))) DUBool ExportProbeSaveAs(DVDoc doc,
                                                                           const char* filterID)
{
  _t_DVDocSaveParams params{};
  params.size = sizeof params;
  params.filterID = filterID;
  return test_plugin::entry<DUBool (*)(DVDoc, const _t_DVDocSaveParams*)>(gViewer, 262)(doc,
                                                                                        &params);
}
