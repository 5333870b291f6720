// The catalog side of the document-information model: initial view, reading
// options and the open action's destination. Each catalog item is read and
// written in an engine frame of its own, so an error skips that item only.
#include "DocInfo/YDocInfo.h"

#include "Common/EngineFrame.h"
#include "Common/StringConv.h"
#include "DVAPI/DVDestInfo.h"
#include "DocInfo/YDocInfoLanguage.h"
#include "DocInfo/YuDocInfo.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <cstring>

namespace {

// The six layout names, then the four page-mode names.
const char* const kViewNames[] = {"SinglePage",   "OneColumn",      "TwoPageLeft", "TwoColumnLeft",
                                  "TwoPageRight", "TwoColumnRight", "UseNone",     "UseOutlines",
                                  "UseThumbs",    "UseAttachments"};
// A layout is held 1-based in the record and a page mode 0-based after the layouts: layout 2 is
// kViewNames[1] (OneColumn), page mode 1 is kViewNames[6 + 1] (UseOutlines). Reordering the table
// would change what the stored numbers mean.
constexpr int32_t kLayoutCount = 6;
constexpr int32_t kPageModeCount = 4;

DUAtom atom(const char* name)
{
  return DUAtomFromString(name);
}

bool nameIs(DUAtom value, const char* name)
{
  const char* text = DUAtomGetString(value);
  return text && std::strcmp(text, name) == 0;
}

// -1 for a name that is no page mode.
int32_t pageModeFromName(DUAtom name)
{
  for (int32_t i = 0; i < kPageModeCount; ++i)
    if (nameIs(name, kViewNames[kLayoutCount + i]))
      return i;
  return -1;
}

// The name object of a page mode; the null object outside 0 to 3.
DabObj pageModeName(DabDoc doc, int32_t mode)
{
  if (mode < 0 || mode >= kPageModeCount)
    return DabNewNull();
  return DabNewName(doc, 0, atom(kViewNames[kLayoutCount + mode]));
}

DabObj catalogOf(DDDoc doc)
{
  return DabDocGetRoot(DDDocGetDabDoc(doc));
}

// The catalog's viewer preferences; a new direct dictionary is stored there
// when it has none.
DabObj viewerPrefsFor(DabDoc doc, DabObj root)
{
  // An entry of another type counts as missing too and is replaced by the new dictionary.
  DabObj prefs = DabDictGet(root, atom("ViewerPreferences"));
  if (DabObjGetType(prefs) != DAB_T_DICT) {
    prefs = DabNewDict(doc, 0, 8);
    DabDictPut(root, atom("ViewerPreferences"), prefs);
  }
  return prefs;
}

// Sets a boolean option to true, or removes it when it is off.
void putOption(DabDoc doc, DabObj dict, const char* key, bool on)
{
  // These viewer preferences are false by default in PDF, so removing the key says the same as
  // writing false.
  if (on)
    DabDictPut(dict, atom(key), DabNewBoolean(doc, 0, 1));
  else
    DabDictRemove(dict, atom(key));
}

void readFlag(DabObj dict, const char* key, bool& field)
{
  // The frame is per key, so one unreadable flag does not stop the flags after it. A missing key
  // leaves the field as it was.
  CallInEngineFrame([&] {
    const DabObj value = DabDictGet(dict, atom(key));
    if (DabObjGetType(value) != DAB_T_NULL)
      field = DabBooleanValue(value) != 0;
  });
}

// The zoom of an XYZ destination rounded up to the next zoom step.
float zoomStep(DUFixed zoom)
{
  // For example 1.1 becomes 1.25, while values under 0.0833 or over 64 are clamped to the ends of
  // the table.
  const float value = DUFixedToFloat(zoom);
  if (value < g_fZoom.front())
    return g_fZoom.front();
  if (value > g_fZoom.back())
    return g_fZoom.back();
  // The comparison is made in fixed point, so a step that was itself written as DUFixed matches
  // its own entry again and does not slip to the next one through float rounding.
  for (const float step : g_fZoom)
    if (FloatToDUFixed(step) >= zoom)
      return step;
  return g_fZoom.back();
}

const char* fitTypeName(int32_t zoomType)
{
  // Types 0 and -1 both become XYZ; they differ only in the zoom the caller writes, a real value
  // for 0 and zero for -1.
  switch (zoomType) {
  case 1:
    return "Fit";
  case 2:
    return "FitH";
  case 3:
    return "FitV";
  case 4:
    return "FitBH";
  default:
    return "XYZ";
  }
}

} // namespace

int32_t YDocInfo::setInitialView_(const std::shared_ptr<YDocInfoInitialView>& view)
{
  // The model shares the caller's record and does not clone it, so later edits through that
  // pointer change the model as well. A null view answers 0.
  if (!view || view->equal(*initialView_))
    return 0;
  initialView_ = view;
  return 1;
}

int32_t YDocInfo::setReadOption(const YDocInfoReadOption& option)
{
  // Both differences must be taken before the copy below overwrites the old values. The record is
  // edited in place, so holders of readOption() see the new values.
  const bool binding = option.rightBinding != readOption_->rightBinding;
  const bool language = option.language != readOption_->language;
  readOption_->rightBinding = option.rightBinding;
  readOption_->language = option.language;
  return binding ? 2 : language ? 1 : 0;
}

int32_t YDocInfo::getLangCodeCount()
{
  // The leading :: is needed: without it the name finds this member and the call recurses without
  // end.
  return ::getLangCodeCount();
}

// The page mode has to be read before the viewer preferences, because fullScreen decides there
// whether NonFullScreenPageMode supplies initView. Each block sets its default first, so an error
// or unknown name leaves that default.
void YDocInfo::getInitialViewFromDoc()
{
  YDocInfoInitialView& v = *initialView_;
  CallInEngineFrame([&] {
    const DabObj root = catalogOf(pdDoc_);
    CallInEngineFrame([&] {
      v.initView = 0;
      const DabObj mode = DabDictGet(root, atom("PageMode"));
      if (DabObjGetType(mode) == DAB_T_NULL)
        return;
      const DUAtom name = DabNameValue(mode);
      // FullScreen takes the place of a panel name in the catalog, so initView stays 0 here and is
      // filled from the viewer preferences further down.
      if (nameIs(name, "FullScreen"))
        v.fullScreen = true;
      else if (const int32_t index = pageModeFromName(name); index >= 0)
        v.initView = index;
    });
    CallInEngineFrame([&] {
      // Zero stands for no entry or an unknown name, hence the shift by one: TwoColumnLeft at
      // index 3 is held as 4.
      v.layout = 0;
      const DabObj layout = DabDictGet(root, atom("PageLayout"));
      if (DabObjGetType(layout) == DAB_T_NULL)
        return;
      const DUAtom name = DabNameValue(layout);
      for (int32_t i = 0; i < kLayoutCount; ++i)
        if (nameIs(name, kViewNames[i]))
          v.layout = i + 1;
    });
    CallInEngineFrame([&] {
      v.pageNum = 0;
      // Set before parsing, so a missing or unreadable open action, a FitR destination and an XYZ
      // without a zoom all end as -1, the reader's own zoom.
      v.zoomType = -1;
      _t_DVDestInfo info{};
      info.size = sizeof(_t_DVDestInfo);
      info.fitType = DU_ATOM_NULL;
      if (!goToAction_Parse(pdDoc_, DDDocGetOpenAction(pdDoc_), &info))
        return;
      v.pageNum = info.pageNum;
      // The mapping is not one to one: FitB, FitBV and FitBH all become 4, which fitTypeName turns
      // back into FitBH.
      if (nameIs(info.fitType, "Fit"))
        v.zoomType = 1;
      else if (nameIs(info.fitType, "FitB") || nameIs(info.fitType, "FitBV") ||
               nameIs(info.fitType, "FitBH"))
        v.zoomType = 4;
      else if (nameIs(info.fitType, "FitH"))
        v.zoomType = 2;
      else if (nameIs(info.fitType, "FitV"))
        v.zoomType = 3;
      else if (nameIs(info.fitType, "XYZ") && info.zoom > 0) {
        // Only a positive zoom counts as fixed, since zero in an XYZ destination means keeping the
        // current zoom. The rounded step is what a later write stores, so 1.1 in the document
        // comes back as 1.25.
        v.zoomType = 0;
        v.zoom = zoomStep(info.zoom);
      }
    });
    CallInEngineFrame([&] {
      const DabObj prefs = DabDictGet(root, atom("ViewerPreferences"));
      if (DabObjGetType(prefs) != DAB_T_DICT)
        return;
      readFlag(prefs, "HideToolbar", v.hideToolBar);
      readFlag(prefs, "HideMenubar", v.hideMenuBar);
      readFlag(prefs, "FitWindow", v.fitWindow);
      readFlag(prefs, "CenterWindow", v.centerWindow);
      if (v.fullScreen)
        CallInEngineFrame([&] {
          // With full screen on, initView holds the panel to show after leaving full screen;
          // updateInitialViewToDoc writes it back to the same key.
          const DabObj mode = DabDictGet(prefs, atom("NonFullScreenPageMode"));
          if (DabObjGetType(mode) == DAB_T_NULL)
            return;
          if (const int32_t index = pageModeFromName(DabNameValue(mode)); index >= 0)
            v.initView = index;
        });
      readFlag(prefs, "HideWindowUI", v.hideUI);
      // displayDocTitle is an int32_t, so readFlag, which takes a bool reference, cannot fill it.
      CallInEngineFrame([&] {
        const DabObj value = DabDictGet(prefs, atom("DisplayDocTitle"));
        if (DabObjGetType(value) != DAB_T_NULL)
          v.displayDocTitle = DabBooleanValue(value) ? 1 : 0;
      });
    });
    v.numofPages = DDDocGetNumPages(pdDoc_);
  });
}

void YDocInfo::updateInitialViewToDoc()
{
  // Page mode, layout and open action are removed before the new value is built, so an error in
  // between leaves the entry absent and not stale. The viewer preferences are edited key by key
  // instead.
  const YDocInfoInitialView& v = *initialView_;
  CallInEngineFrame([&] {
    const DabDoc dabDoc = DDDocGetDabDoc(pdDoc_);
    const DabObj root = DabDocGetRoot(dabDoc);
    CallInEngineFrame([&] {
      // Full screen takes precedence over initView, which then goes to NonFullScreenPageMode
      // below. An initView outside 0 to 3 stores the null object, which PDF treats like a missing
      // entry.
      DabDictRemove(root, atom("PageMode"));
      DabDictPut(root, atom("PageMode"),
                 v.fullScreen ? DabNewName(dabDoc, 0, atom("FullScreen"))
                              : pageModeName(dabDoc, v.initView));
    });
    CallInEngineFrame([&] {
      DabDictRemove(root, atom("PageLayout"));
      // Layout 0 writes nothing, 2 writes kViewNames[1], and a number above 6 stores the null
      // object.
      if (v.layout > 0)
        DabDictPut(root, atom("PageLayout"),
                   v.layout <= kLayoutCount ? DabNewName(dabDoc, 0, atom(kViewNames[v.layout - 1]))
                                            : DabNewNull());
    });
    CallInEngineFrame([&] {
      DabDictRemove(root, atom("OpenAction"));
      // The first page at the reader's zoom needs no open action.
      if (v.pageNum == 0 && v.zoomType == -1)
        return;
      // A page outside the document raises and leaves no open action.
      DDPageRelease(DDDocAcquirePage(pdDoc_, v.pageNum));
      _t_DVDestInfo info{};
      info.size = sizeof(_t_DVDestInfo);
      info.pageNum = v.pageNum;
      info.fitType = atom(fitTypeName(v.zoomType));
      // Page 3 with zoom type -1 is written as XYZ with zoom 0, which getInitialViewFromDoc reads
      // back as page 3 and -1.
      info.zoom = v.zoomType == 0 ? FloatToDUFixed(v.zoom) : 0;
      const DabObj dest = goToAction_MakeDestination(pdDoc_, info, false);
      const DDAction action = DDActionNew(pdDoc_, atom("GoTo"));
      goToAction_SetDestination(action, dest);
      // Stored last, so an error in the steps above leaves the catalog without an open action.
      DabDictPut(root, atom("OpenAction"), DDActionGetDabObj(action));
    });
    CallInEngineFrame([&] {
      // Only the entries this model holds are rewritten; the rest of the
      // viewer preferences (print scaling, duplex, direction...) stay.
      const DabObj prefs = viewerPrefsFor(dabDoc, root);
      putOption(dabDoc, prefs, "HideToolbar", v.hideToolBar);
      putOption(dabDoc, prefs, "HideMenubar", v.hideMenuBar);
      putOption(dabDoc, prefs, "FitWindow", v.fitWindow);
      putOption(dabDoc, prefs, "CenterWindow", v.centerWindow);
      // The key has meaning only together with full screen; otherwise the null object takes the
      // place of an older value.
      DabDictPut(prefs, atom("NonFullScreenPageMode"),
                 v.fullScreen ? pageModeName(dabDoc, v.initView) : DabNewNull());
      putOption(dabDoc, prefs, "HideWindowUI", v.hideUI);
      putOption(dabDoc, prefs, "DisplayDocTitle", v.displayDocTitle == 1);
    });
  });
}

bool YDocInfo::goToAction_Parse(DDDoc doc, DDAction action, _t_DVDestInfo* info)
{
  const DabObj object = DDActionGetDabObj(action);
  if (DabObjEqual(object, DabNewNull()))
    return false;
  DDViewDest dest{};
  // An engine error while fetching the destination is answered as false and does not reach the
  // caller.
  if (!CallInEngineFrame([&] { dest = DDActionGetDest(action); }))
    return false;
  return PDViewDestination_Parse(dest, info, doc);
}

bool YDocInfo::PDViewDestination_Parse(DDViewDest dest, _t_DVDestInfo* info, DDDoc doc)
{
  // Writes straight into info, even when the page number turns out negative, so info is meaningful
  // only after a true result.
  const auto read = [info](DDViewDest d) {
    bool ok = false;
    CallInEngineFrame([&] {
      if (!DDViewDestIsValid(d))
        return;
      DDViewDestGetAttr(d, &info->pageNum, &info->fitType, &info->destRect, &info->zoom);
      // A negative page counts as not read, which sends the destination on to the resolving step
      // below.
      ok = info->pageNum >= 0;
    });
    return ok;
  };
  if (read(dest))
    return true;
  if (!doc)
    return false;
  // The second attempt runs only when the direct read failed; the resolved destination must pass
  // the same validity and page checks.
  DDViewDest resolved{};
  if (!CallInEngineFrame([&] { resolved = DDViewDestResolve(dest, doc); }))
    return false;
  return read(resolved);
}

DabObj YDocInfo::goToAction_MakeDestination(DDDoc doc, const _t_DVDestInfo& info, bool remove)
{
  DabObj result = DabNewNull();
  // Declared outside the frame so that the page is still released when a later call inside it
  // raises.
  DDPage page = nullptr;
  const bool ok = CallInEngineFrame([&] {
    const DabDoc dabDoc = DDDocGetDabDoc(doc);
    const DabObj array = DabNewArray(dabDoc, 1, 5);
    if (remove) {
      // PDF addresses the page by number when the destination lies in another document, and by
      // page object within the same one.
      DabArrayPut(array, 0, DabNewInteger(dabDoc, 0, info.pageNum));
    } else {
      page = DDDocAcquirePage(doc, info.pageNum);
      DabArrayPut(array, 0, DDPageGetDabObj(page));
    }
    DabArrayPut(array, 1, DabNewName(dabDoc, 0, info.fitType));
    const char* fit = DUAtomGetString(info.fitType);
    const auto is = [fit](const char* name) { return fit && std::strcmp(fit, name) == 0; };
    if (is("XYZ")) {
      // Null for left and top keeps the viewer's current position; a zoom of 0 likewise keeps the
      // current zoom.
      DabArrayPut(array, 2, DabNewNull());
      DabArrayPut(array, 3, DabNewNull());
      DabArrayPut(array, 4, DabNewFixed(dabDoc, 0, info.zoom));
    } else if (!is("FitH") && !is("FitBH") && !is("FitV") && !is("FitBV") && !is("FitR")) {
      DabArrayPut(array, 2, DabNewFixed(dabDoc, 0, FloatToDUFixed(100)));
      DabArrayPut(array, 3, DabNewFixed(dabDoc, 0, FloatToDUFixed(100)));
      DabArrayPut(array, 4, DabNewFixed(dabDoc, 0, 0));
    }
    // Reached only when the array is complete, so a half-built array is not handed out.
    result = array;
  });
  DDPageRelease(page);
  return ok ? result : DabNewNull();
}

void YDocInfo::goToAction_SetDestination(DDAction action, DabObj dest)
{
  const DabObj dict = DDActionGetDabObj(action);
  DabDictRemove(dict, atom("D"));
  DabDictPut(dict, atom("D"), dest);
}

void YDocInfo::getReadOptionFromDoc()
{
  YDocInfoReadOption& r = *readOption_;
  CallInEngineFrame([&] {
    const DabObj root = catalogOf(pdDoc_);
    // An engine error resets the binding to left-to-right, while a missing Direction leaves it as
    // it was. A name other than R2L reads as false.
    if (!CallInEngineFrame([&] {
          const DabObj prefs = DabDictGet(root, atom("ViewerPreferences"));
          if (DabObjGetType(prefs) != DAB_T_DICT)
            return;
          const DabObj direction = DabDictGet(prefs, atom("Direction"));
          if (DabObjGetType(direction) != DAB_T_NULL)
            r.rightBinding = nameIs(DabNameValue(direction), "R2L");
        }))
      r.rightBinding = false;
    CallInEngineFrame([&] {
      const DabObj lang = DabDictGet(root, atom("Lang"));
      int32_t length = 0;
      const char* bytes =
          DabObjGetType(lang) == DAB_T_STRING ? DabStringValue(lang, &length) : nullptr;
      // The record holds the display title, not the code; a code the table does not know is kept
      // as it stands.
      r.language = languageFromCode(getStringValue(bytes, length));
    });
  });
  // Done outside the frame, so it also happens after a failed read; updateReadOption then sees no
  // change and leaves Lang alone.
  storedLanguage_ = r.language;
}

void YDocInfo::updateReadOption()
{
  const YDocInfoReadOption& r = *readOption_;
  CallInEngineFrame([&] {
    const DabDoc dabDoc = DDDocGetDabDoc(pdDoc_);
    const DabObj root = DabDocGetRoot(dabDoc);
    CallInEngineFrame([&] {
      // Left-to-right needs no entry, and no dictionary to hold it.
      if (!r.rightBinding &&
          DabObjGetType(DabDictGet(root, atom("ViewerPreferences"))) != DAB_T_DICT)
        return;
      // Creates the dictionary only when R2L has to be stored, as the test above has returned
      // otherwise.
      const DabObj prefs = viewerPrefsFor(dabDoc, root);
      DabDictRemove(prefs, atom("Direction"));
      if (r.rightBinding)
        DabDictPut(prefs, atom("Direction"), DabNewName(dabDoc, 0, atom("R2L")));
    });
    // Rewriting an unchanged language would turn its code into the first
    // code of its row ("en-US" into "EN").
    if (r.language == storedLanguage_)
      return;
    CallInEngineFrame([&] {
      const QString code = codeFromLanguage(r.language);
      if (code.isEmpty()) {
        DabDictRemove(root, atom("Lang"));
      } else {
        const DabObj string = CosStringFromString(dabDoc, code);
        // Raising leaves the frame before the put, so the old Lang entry stays.
        if (DabObjGetType(string) != DAB_T_STRING)
          DURaise(DU_ERR_NO_MEMORY);
        DabDictPut(root, atom("Lang"), string);
      }
      // Recorded only after the write or removal went through, so a failed one is tried again on
      // the next call.
      storedLanguage_ = r.language;
    });
  });
}
