// The find plug-in: serves "RARA:Search" version 1, whose entry 10 opens
// the find bar of the active document's window, and adds the tool button
// "Search" that does the same. It reaches the engine and the viewer only
// through the host's tables.
#include "FindBar.h"
#include "FindController.h"
#include "FindHost.h"
#include "Plugin/PIRecords.h"

#include <folvane/hft_entries.h>
#include <folvane/notify.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QImage>

namespace {

using GetHFT = HFT (*)(DUAtom, uint32_t);
using ServerNew = HFTServer (*)(const char*, HFTServerProvideHFTProc, HFTServerDestroyProc, void*);
using ServerDestroy = void (*)(HFTServer);
using TableNew = HFT (*)(HFTServer, uint32_t);
using TableDestroy = void (*)(HFT);
using Register = void (*)(int32_t, DUExtension, void*, void*);
using AlertNote = void (*)(const char*);
using ToolBarGet = void* (*)();
using ButtonNew = void* (*)(DUAtom, void*, DUBool, DUBool);
using ButtonDestroy = void (*)(void*);
using ToolBarAdd = void (*)(void*, void*, DUBool, void*);
using ButtonProc = void (*)(void*, void*, void*);
using ButtonHelp = void (*)(void*, const char*);
using DrawRegister = void (*)(void*, void*);
using DrawUnregister = void (*)(void*, void*);

constexpr uint32_t kSearchVersion = 1;
// The last entry is the one that opens the bar, so the table needs exactly as many entries as that
// number.
constexpr uint32_t kSearchEntries = 10;
constexpr uint32_t kShowFindEntry = 10;
constexpr uint32_t kViewerVersion = 0x90000;

// The viewer entries used here, by number.
enum Viewer : uint32_t {
  kAlertNote = 5,
  kAppGetActiveDoc = 12,
  kAppGetToolBar = 17,
  kAppRegisterNotification = 41,
  kAppUnregisterNotification = 42,
  kDocGetDDDoc = 48,
  kDocGetPageView = 49,
  kDocGetWindow = 50,
  kDocSetSelection = 58,
  kDocClearSelection = 60,
  kDocShowSelection = 64,
  kPageViewGetDoc = 107,
  kPageViewGetPageNum = 112,
  kToolBarAddButton = 165,
  kToolButtonNew = 169,
  kToolButtonDestroy = 170,
  kToolButtonSetExecuteProc = 175,
  kToolButtonSetComputeEnabledProc = 176,
  kToolButtonSetHelpText = 214,
  kPageViewInvalidateText = 217,
  kPageViewFirstVisible = 219,
  kPageViewLastVisible = 220,
  kPageViewSetPageNum = 222,
  kAppRegisterForPageViewDrawing = 397,
  kPageViewScrollToRect = 407,
  kPageViewInvalidateRect = 408,
  kPageViewRectToDevice = 413,
  kDocGetNumPageViews = 462,
  kDocGetNthPageView = 463,
  kAppUnregisterForPageViewDrawingEx = 546,
  kPageViewHighlightTextEx = 561,
};

// State shared by all the callbacks below, which the host calls without an object. unload()
// rebuilds it by position from atom, support, viewer and extension, so these four have to stay
// first and in this order.
struct Plugin {
  DUAtom (*atom)(const char*) = nullptr;
  HFT support = nullptr;
  HFT viewer = nullptr;
  DUExtension extension = nullptr;
  HFTServer server = nullptr;
  HFT table = nullptr;
  void* button = nullptr;
};
Plugin gPlugin;

// Reads a table slot as a function of type Proc. The cast checks nothing: number and type must
// agree with the host's table.
template <class Proc> Proc entry(HFT table, uint32_t n)
{
  return reinterpret_cast<Proc>(table[n]);
}

// Same as entry(), with the function type deduced from the field being filled.
template <class Proc> void take(Proc& into, HFT table, uint32_t n)
{
  into = reinterpret_cast<Proc>(table[n]);
}

// Entries 1 to 9 of the table are not served: each says so.
template <uint32_t N> uintptr_t notServed()
{
  // Each N makes a function of its own, because an entry called through the table is not told its
  // number.
  const QByteArray text = "RARA:Search entry " + QByteArray::number(N) + " is not implemented yet!";
  entry<AlertNote>(gPlugin.viewer, kAlertNote)(text.constData());
  return 0;
}

// The sequence counts from 0 while entries count from 1, hence N + 1: a sequence of nine fills
// slots 1 to 9.
template <uint32_t... N> void fillNotServed(HFT table, std::integer_sequence<uint32_t, N...>)
{
  ((table[N + 1] = reinterpret_cast<void*>(&notServed<N + 1>)), ...);
}

void showFind()
{
  FindController::showFind();
}

void buttonExecute(void*)
{
  showFind();
}

DUBool buttonEnabled(void*)
{
  return FindHostProcs().activeDoc() ? 1 : 0;
}

void drawPageView(DVPageView view, const void*, void*)
{
  FindController::drawView(view);
}

// Controllers are looked up by the engine's document, so the viewer's handle is translated while
// the document is still open.
void docWillClose(DVDoc doc, void*)
{
  FindController::documentWillClose(FindHostProcs().docGetDDDoc(doc));
}

void docDidActivate(DVDoc doc, void*)
{
  FindController::documentActivated(doc);
}

// Which pages changed does not matter: the whole document is searched again.
void docPagesChanged(DDDoc doc, uint16_t, int32_t, int32_t, DUErrorCode, void*)
{
  FindController::documentChanged(doc);
}

void pageViewChanged(DVPageView view, int16_t, void*)
{
  FindController::viewChanged(view);
}

void pageContentsChanged(DDPage page, void*)
{
  DDDoc doc = nullptr;
  // The lookup may throw, and an exception must not travel back into the host. Without a document
  // there is nothing to restart.
  try {
    doc = FindHostProcs().pageGetDoc(page);
  } catch (...) {
    return;
  }
  FindController::documentChanged(doc);
}

// Pairs a notification with its callback. The pointer is untyped, so the callback's parameters
// must match what that notification passes.
struct Subscription {
  int32_t index;
  void* proc;
};
// Registration and unload() both loop over this list, so an entry added here is registered and
// removed alike.
const Subscription kSubscriptions[] = {
    {NTF_DVDocWillClose, reinterpret_cast<void*>(&docWillClose)},
    {NTF_DVDocDidActivate, reinterpret_cast<void*>(&docDidActivate)},
    {NTF_DDDocDidChangePages, reinterpret_cast<void*>(&docPagesChanged)},
    {NTF_DDPageContentsDidChange, reinterpret_cast<void*>(&pageContentsChanged)},
    {NTF_DVPageViewDidChange, reinterpret_cast<void*>(&pageViewChanged)},
};

// Called when a client asks for the table. Versions above 1 get null; version 1 or lower gets the
// one table, built at the first request and shared after that.
HFT provide(HFTServer server, uint32_t version, void*)
{
  if (version > kSearchVersion)
    return nullptr;
  if (!gPlugin.table) {
    gPlugin.table =
        entry<TableNew>(gPlugin.support, AcroSupport_HFTNew_SEL)(server, kSearchEntries);
    // The sequence has 10 - 1 = 9 members, so slots 1 to 9 get the notice and slot 10 is left for
    // showFind.
    fillNotServed(gPlugin.table, std::make_integer_sequence<uint32_t, kShowFindEntry - 1>());
    gPlugin.table[kShowFindEntry] = reinterpret_cast<void*>(&showFind);
  }
  return gPlugin.table;
}

// Only the server is made here; the table waits until provide() is asked for it.
DUBool exportHFTs()
{
  gPlugin.server = entry<ServerNew>(gPlugin.support, AcroSupport_HFTServerNew_SEL)(
      "RARA:Search", provide, nullptr, nullptr);
  return gPlugin.server ? 1 : 0;
}

DUBool importReplaceAndRegister()
{
  for (const Subscription& s : kSubscriptions)
    entry<Register>(gPlugin.viewer, kAppRegisterNotification)(s.index, gPlugin.extension, s.proc,
                                                              nullptr);
  // The same function pointer is passed again in unload() to take the drawing callback out.
  entry<DrawRegister>(gPlugin.viewer, kAppRegisterForPageViewDrawing)(
      reinterpret_cast<void*>(&drawPageView), nullptr);
  return 1;
}

// Makes the tool button, gives it its callbacks and help text, and adds it to the tool bar. If the
// host makes no button, it returns 0 before anything is attached.
DUBool init()
{
  HFT v = gPlugin.viewer;
  // The host copies the image; the shared images folder holds ours.
  QImage icon(QCoreApplication::applicationDirPath() +
              QStringLiteral("/../share/tessarin/images/icon_search_32.svg"));
  // An image that could not be loaded is passed as null instead of as an empty picture.
  void* button = entry<ButtonNew>(v, kToolButtonNew)(gPlugin.atom("Search"),
                                                     icon.isNull() ? nullptr : &icon, 0, 0);
  if (!button)
    return 0;
  entry<ButtonProc>(v, kToolButtonSetExecuteProc)(button, reinterpret_cast<void*>(&buttonExecute),
                                                  nullptr);
  entry<ButtonProc>(v, kToolButtonSetComputeEnabledProc)(
      button, reinterpret_cast<void*>(&buttonEnabled), nullptr);
  entry<ButtonHelp>(v, kToolButtonSetHelpText)(button,
                                               FindLocalized("find_tooltip").toUtf8().constData());
  entry<ToolBarAdd>(v, kToolBarAddButton)(entry<ToolBarGet>(v, kAppGetToolBar)(), button, 0,
                                          nullptr);
  // Recorded only once the button is in the tool bar; unload() goes by this field to decide
  // whether there is one to detach.
  gPlugin.button = button;
  return 1;
}

// Takes down what the other callbacks set up. The controllers go first, because stopping their
// searches and releasing their selections still needs the host's tables.
void unload()
{
  HFT v = gPlugin.viewer;
  FindController::closeAll();
  for (const Subscription& s : kSubscriptions)
    entry<Register>(v, kAppUnregisterNotification)(s.index, gPlugin.extension, s.proc, nullptr);
  entry<DrawUnregister>(v, kAppUnregisterForPageViewDrawingEx)(
      reinterpret_cast<void*>(&drawPageView), nullptr);
  if (gPlugin.button) {
    // The tool bar keeps the button: it must not call into a released
    // plug-in.
    entry<ButtonProc>(v, kToolButtonSetExecuteProc)(gPlugin.button, nullptr, nullptr);
    entry<ButtonProc>(v, kToolButtonSetComputeEnabledProc)(gPlugin.button, nullptr, nullptr);
    entry<ButtonDestroy>(v, kToolButtonDestroy)(gPlugin.button);
  }
  // The table goes before the server it was made from; either may be null if it was never
  // requested or created.
  if (gPlugin.table)
    entry<TableDestroy>(gPlugin.support, AcroSupport_HFTDestroy_SEL)(gPlugin.table);
  if (gPlugin.server)
    entry<ServerDestroy>(gPlugin.support, AcroSupport_HFTServerDestroy_SEL)(gPlugin.server);
  // Server, table and button become null, while the host's tables and the extension's identity
  // stay usable.
  gPlugin = Plugin{gPlugin.atom, gPlugin.support, gPlugin.viewer, gPlugin.extension};
}

// Hands the host the callbacks for the later stages. It relies on setup() having stored the atom
// function already.
DUBool handshake(uint32_t, _t_PIHandshakeData* data)
{
  data->extensionName = gPlugin.atom("Find");
  data->exportHFTs = exportHFTs;
  data->importReplaceAndRegister = importReplaceAndRegister;
  data->init = init;
  data->unload = unload;
  return 1;
}

// Copies the entries find uses into FindHostProcs(), document and text calls from pd, viewer calls
// from v. The exception procedures for the searching thread come from gPlugin.support, so that
// table and the atom function must be set before this runs.
void fillHost(HFT pd, HFT v)
{
  FindHost& h = FindHostProcs();
  FindEngineProcs& e = h.engine;
  take(e.threadBegin, gPlugin.support, AcroSupport_DUExceptionMgrCreate_SEL);
  take(e.threadEnd, gPlugin.support, AcroSupport_DUExceptionMgrRelease_SEL);
  take(e.numPages, pd, PDModel_DDDocGetNumPages_SEL);
  take(e.createFinder, pd, PDModel_DDDocCreateWordFinderUCS_SEL);
  take(e.destroyFinder, pd, PDModel_DDWordFinderDestroy_SEL);
  take(e.acquireWords, pd, PDModel_DDWordFinderAcquireVisibleWordList_SEL);
  take(e.releaseWords, pd, PDModel_DDWordFinderReleaseWordList_SEL);
  take(e.wordLength, pd, PDModel_DDWordGetLength_SEL);
  take(e.wordString, pd, PDModel_DDWordGetString_SEL);
  take(e.wordCharTypes, pd, PDModel_DDWordGetCharacterTypes_SEL);
  take(e.wordAttr, pd, PDModel_DDWordGetAttr_SEL);
  h.atom = gPlugin.atom;
  take(h.activeDoc, v, kAppGetActiveDoc);
  take(h.docGetDDDoc, v, kDocGetDDDoc);
  take(h.docGetWindow, v, kDocGetWindow);
  take(h.docGetPageView, v, kDocGetPageView);
  take(h.docNumPageViews, v, kDocGetNumPageViews);
  take(h.docNthPageView, v, kDocGetNthPageView);
  take(h.docSetSelection, v, kDocSetSelection);
  take(h.docShowSelection, v, kDocShowSelection);
  take(h.docClearSelection, v, kDocClearSelection);
  take(h.viewGetDoc, v, kPageViewGetDoc);
  take(h.viewFirstVisible, v, kPageViewFirstVisible);
  take(h.viewLastVisible, v, kPageViewLastVisible);
  take(h.viewGetPageNum, v, kPageViewGetPageNum);
  take(h.viewSetPageNum, v, kPageViewSetPageNum);
  take(h.viewRectToDevice, v, kPageViewRectToDevice);
  take(h.viewScrollToRect, v, kPageViewScrollToRect);
  take(h.viewInvalidate, v, kPageViewInvalidateRect);
  take(h.viewInvalidateText, v, kPageViewInvalidateText);
  take(h.viewHighlightText, v, kPageViewHighlightTextEx);
  take(h.acquirePage, pd, PDModel_DDDocAcquirePage_SEL);
  take(h.releasePage, pd, PDModel_DDPageRelease_SEL);
  take(h.pageGetDoc, pd, PDModel_DDPageGetDoc_SEL);
  take(h.selectRanges, pd, PDModel_DDTextSelectCreateRanges_SEL);
  take(h.selectDestroy, pd, PDModel_DDTextSelectDestroy_SEL);
  take(h.selectBounds, pd, PDModel_DDTextSelectGetBoundingRect_SEL);
}

// Fetches the host's tables in order of need: the atom function comes first, since the other
// tables are asked for by atom.
DUBool setup(uint32_t, _t_PISetupData* data)
{
  HFT core = data->coreHFT;
  gPlugin.atom = entry<DUAtom (*)(const char*)>(core, Core_DUAtomFromString_SEL);
  const GetHFT getHFT = entry<GetHFT>(core, Core_DUGetHFTByNameAndVersion_SEL);
  gPlugin.extension = data->extensionID;
  gPlugin.support = getHFT(gPlugin.atom(HFT_AcroSupport_NAME), HFT_AcroSupport_VERSION);
  gPlugin.viewer = getHFT(gPlugin.atom("ZodeDiva"), kViewerVersion);
  HFT model = getHFT(gPlugin.atom(HFT_PDModel_NAME), HFT_PDModel_VERSION);
  // All three tables are needed. Returning here keeps fillHost() from reading entries through a
  // null table.
  if (!gPlugin.support || !gPlugin.viewer || !model)
    return 0;
  fillHost(model, gPlugin.viewer);
  data->handshake = handshake;
  return 1;
}

} // namespace

// The one symbol the host looks up by name, hence C linkage and default visibility. It only
// reports the version and passes on setup(), where the real work begins.
extern "C" __attribute__((visibility("default"))) DUBool
PlugInMain(uint32_t, uint32_t* handshakeVersion, PISetupSDKProc* setupProc, _t_PIMainData*)
{
  *handshakeVersion = kPIHostVersion;
  *setupProc = setup;
  return 1;
}
