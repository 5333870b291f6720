// The conversion probe: its handlers are registered through entries of
// "ZodeDiva", by number.
#include "ConversionProbeState.h"
#include "DVAPI/DVConversion.h"
#include "PluginTables.h"
#include "ProbeMain.h"

#include <cstring>

namespace {

ConversionProbeState gState{};
// Null until the test sets it; until then each conversion to PDF fails.
ConversionProbeOpener gOpener = nullptr;
HFT gViewer = nullptr;

// Answers 1 only when the opener gave a document, and *out is set to null otherwise. The pointer
// is registered as void*, so the compiler cannot check that this signature matches what the
// application calls.
uint16_t convertText(DUCab, uint32_t, DUPathName, DUFileSys, DDDoc* out, void*, void*)
{
  ++gState.conversions;
  *out = gOpener ? gOpener() : nullptr;
  return *out ? 1 : 0;
}

DUCab noSettings(const char*, void*)
{
  return nullptr;
}

void showSettings(DUCab, void* data)
{
  // Counts a run only if the client data set at registration came back unchanged, so settingsRuns
  // also shows that the pointer was passed through.
  if (data == &gState)
    ++gState.settingsRuns;
}

// Text files, and the pictures a screen capture converts.
const _t_DVConversionFileFilter kText[] = {{"txt"}, {"png"}};
const _t_DVConversionFileFilter kProbe[] = {{"probe"}};

DUBool importReplaceAndRegister()
{
  // The record is a local and ends with this function, but the filter arrays it points to are
  // static. The filter count must match the two rows of kText.
  _t_DVConversionToPDFHandler toPDF{};
  toPDF.common.size = sizeof toPDF;
  std::strcpy(toPDF.common.uniqueID, "com.test.probe.text");
  toPDF.common.fileFilters = kText;
  toPDF.common.numFileFilters = 2;
  toPDF.common.Convert = reinterpret_cast<void*>(&convertText);
  test_plugin::entry<void (*)(const _t_DVConversionToPDFHandler*)>(gViewer, 296)(&toPDF);

  _t_DVConversionFromPDFHandler fromPDF{};
  fromPDF.common.size = sizeof fromPDF;
  std::strcpy(fromPDF.common.uniqueID, "com.test.probe.export");
  fromPDF.common.fileFilters = kProbe;
  fromPDF.common.numFileFilters = 1;
  fromPDF.common.GetDefaultSettings = noSettings;
  fromPDF.common.ShowSettingsDialog = showSettings;
  // The from-PDF handler leaves Convert null; its client data is the state's address, which
  // showSettings compares against.
  fromPDF.common.clientData = &gState;
  test_plugin::entry<void (*)(const _t_DVConversionFromPDFHandler*)>(gViewer, 297)(&fromPDF);
  return 1;
}

bool findTables(probe_main::AtomFromString atom, probe_main::GetHFT getHFT)
{
  gViewer = getHFT(atom("ZodeDiva"), 0x90000);
  gState.tablesFound = gViewer != nullptr;
  return gState.tablesFound;
}

} // namespace

const probe_main::Probe probe_main::kProbe{"ConversionProbe", findTables, importReplaceAndRegister};

extern "C" __attribute__((visibility("default"))) const ConversionProbeState*
ConversionProbeGetState()
{
  return &gState;
}

extern "C" __attribute__((visibility("default"))) void
ConversionProbeSetOpener(ConversionProbeOpener opener)
{
  // Replaces the earlier opener. Passing null makes later conversions answer 0 again.
  gOpener = opener;
}
