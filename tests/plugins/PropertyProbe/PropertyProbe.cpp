// A test plug-in that registers the property sheet "ProbeProperty" with two
// pages through the viewer table only, and shows it for a document when
// asked. Its pages are its own widgets, freed by its Destroy procedure.
#include "DVAPI/DVPropertyRegistry.h"
#include "ProbeMain.h"

#include <QLabel>

#include <cstring>

namespace {

using RegisterHandler = void (*)(const char*, const _t_DVPropertyHandlerRec*);
using ShowProperty = void (*)(DVDoc, const char*, DUBool);
using SetUtf8 = void (*)(DUText, const void*, int32_t, int32_t);

constexpr char kType[] = "ProbeProperty";
constexpr int32_t kUtf8 = 2;
const char* const kTitles[] = {"Probe One", "Probe Two"};

HFT gViewer = nullptr;
HFT gTexts = nullptr;
int gDestroyed = 0;

// What create hands out as the sheet's data; pageWindow and destroy cast their data argument back
// to it.
struct Sheet {
  QWidget* pages[2];
};

void setText(DUText text, const char* value)
{
  // The length counts bytes without the terminating NUL: "Probe Sheet" passes 11.
  reinterpret_cast<SetUtf8>(gTexts[3])(text, value, kUtf8,
                                       static_cast<int32_t>(std::strlen(value)));
}

// Builds both pages up front and without a parent, so they belong to the sheet until destroy runs.
void* create(void*)
{
  auto* sheet = new Sheet;
  for (int i = 0; i < 2; ++i)
    sheet->pages[i] = new QLabel(QString::fromUtf8(kTitles[i]));
  return sheet;
}

// Deleting a QWidget detaches it from its parent, so this works while the pages still sit in a
// host window. Had that window deleted its children first, these pointers would dangle.
void destroy(void* data)
{
  auto* sheet = static_cast<Sheet*>(data);
  for (QWidget* page : sheet->pages)
    delete page;
  delete sheet;
  ++gDestroyed;
}

void title(void*, DUText text)
{
  setText(text, "Probe Sheet");
}

int32_t pageCount(void*)
{
  // Must match the lengths of kTitles and Sheet::pages, which are indexed without a check: only 0
  // and 1 are valid.
  return 2;
}

void* pageWindow(void* data, int32_t index)
{
  return static_cast<Sheet*>(data)->pages[index];
}

void pageTitle(void*, int32_t index, DUText text)
{
  setText(text, kTitles[index]);
}

bool findTables(probe_main::AtomFromString atom, probe_main::GetHFT getHFT)
{
  gViewer = getHFT(atom("ZodeDiva"), 0x90000);
  gTexts = getHFT(atom("ASExtra"), 0x90000);
  return gViewer && gTexts;
}

DUBool registerSheet()
{
  // Static, so the record stays valid after the return; the braces leave procedures not set below
  // null.
  static _t_DVPropertyHandlerRec procs{};
  procs.Create = create;
  procs.Destroy = destroy;
  procs.GetTitle = title;
  procs.GetPageCount = pageCount;
  procs.GetPageWindow = pageWindow;
  procs.GetPageTitle = pageTitle;
  reinterpret_cast<RegisterHandler>(gViewer[1011])(kType, &procs);
  return 1;
}

} // namespace

const probe_main::Probe probe_main::kProbe{"PropertyProbe", findTables, registerSheet};

extern "C" __attribute__((visibility("default"))) void PropertyProbeShow(DVDoc doc)
{
  reinterpret_cast<ShowProperty>(gViewer[1013])(doc, kType, 1);
}

extern "C" __attribute__((visibility("default"))) int PropertyProbeDestroyed()
{
  return gDestroyed;
}
