// The "App" class, whose one object is the global "app": the viewer's
// properties, alerts, folders, the plug-in list and the methods that only
// check their arguments. Its menu, tool-button and question methods live
// with those features.
#include "Common/EngineFrame.h"
#include "Common/YSLocalizedFormat.h"
#include "Common/YuExternalOpen.h"
#include "Common/YuRegularFile.h"
#include "DVAPI/DVAlert.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVAppDialogs.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocState.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPrefs.h"
#include "DVAPI/DVSpecialFolder.h"
#include "DVAPI/DVSysServices.h"
#include "DocCore/YSDocViewState.h"
#include "Document/YSDoc.h"
#include "JavaScript/JSAppMenu.h"
#include "JavaScript/JSAppResponse.h"
#include "JavaScript/JSArgs.h"
#include "JavaScript/JSCommon.h"
#include "JavaScript/JSInit.h"
#include "JavaScript/JSViewerState.h"
#include "Notification/YSDocChanges.h"
#include "Plugin/DVExtension.h"

#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>
#include <folvane/hft.h>
#include <folvane/notify.h>

#include <QByteArray>
#include <QFileInfo>
#include <QString>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// Makes the script object `app`: InitJSApp registers getters, setters and methods by class name,
// then creates the object under the engine's global object. From then on the engine calls the
// functions of the unnamed namespace with a context and raw value handles. They turn handles into
// C++ values through es() and JSArgs, act on the viewer, and write the answer through the last
// pointer. A return of 1 means the access or call succeeded and 0 that it failed, in several
// places after ReportErrNumber has named the reason. Several methods first ask EventCheck whether
// the running event permits them.
const char kApp[] = "App";
// Has to stay equal to kESTypeObject in ESHFT.h, since typeTest is called with either.
constexpr int32_t kTypeObject = 0;
constexpr int32_t kPrefOpenInPlace = 61;
constexpr int32_t kPrefToolbar = 3;
constexpr int32_t kPrefToolbarVertical = 72;

// Flat lists of pairs, event type then event name. EventCheck gets the number of strings, not of
// pairs, so kBC is passed with 4; a new entry must add both halves.
const char* const kBC[] = {"Batch", "Exec", "Console", "Exec"};
const char* const kBCM[] = {"Batch", "Exec", "Console", "Exec", "Menu", "Exec"};
const char* const kBCA[] = {"Batch", "Exec", "Console", "Exec", "App", "Init"};
const char* const kBCAM[] = {"Batch", "Exec", "Console", "Exec", "App", "Init", "Menu", "Exec"};

// Needs an engine: the pointer is dereferenced untested. InitJSApp, which has to cope with a
// missing engine, therefore tests JSEngine() itself.
const ESHFTView& es()
{
  return *JSEngine();
}

// ---- properties ----

DUBool storeUtf8(ESContext cx, const std::string& utf8, ESValue* value)
{
  *value = JSStringValue(cx, utf8);
  return 1;
}

// Gathers the document handles first and makes the script objects in a second pass, so nothing is
// created in the engine while the viewer walks its list.
DUBool GetActiveDocs(ESContext cx, ESObject, int64_t, ESValue* value)
{
  std::vector<DDDoc> docs;
  DVAppEnumDocs(
      [](DVDoc doc, void* data) -> DUBool {
        static_cast<std::vector<DDDoc>*>(data)->push_back(DVDocGetDDDoc(doc));
        return 1;
      },
      &docs);
  std::vector<ESValue> objects;
  // Taken by reference because createObject is given the address of the handle as private data,
  // not the handle itself.
  for (DDDoc& doc : docs) {
    const ESObject object = es().createObject(cx, DUAtomFromString("Doc"), nullptr, 0, &doc);
    // A document whose object cannot be made is left out, so the array can be shorter than the
    // list of documents.
    if (object)
      objects.push_back(es().objectValue(object));
  }
  *value = es().newArray(cx, int32_t(objects.size()), objects.data());
  return 1;
}

DUBool GetFromPDFConverters(ESContext cx, ESObject, int64_t, ESValue* value)
{
  // No from-PDF conversion handler registers with the viewer.
  *value = es().newArray(cx, 0, nullptr);
  return 1;
}

// A failed object creation is not a script error here: the property then reads as false and the
// getter still succeeds.
DUBool GetFS(ESContext cx, ESObject, int64_t, ESValue* value)
{
  const ESObject object =
      es().createObject(cx, DUAtomFromString("fullScreenPrefs"), nullptr, 0, nullptr);
  *value = object ? es().objectValue(object) : es().boolValue(0);
  return 1;
}

DUBool GetLanguage(ESContext cx, ESObject, int64_t, ESValue* value)
{
  // Zeroed first, so the test of the first byte below also notices a call that wrote nothing.
  // There is room for three characters and the terminator.
  char code[4] = {};
  DVAppGetLanguage(code);
  if (!code[0]) {
    ReportErrNumber(cx, 6, "IDS_APP_JSMSG_INVALIDGETERROR");
    return 0;
  }
  return storeUtf8(cx, code, value);
}

DUBool GetNumPlugIns(ESContext, ESObject, int64_t, ESValue* value)
{
  *value = es().intValue(DVExtensionGetNumPlugIns());
  return 1;
}

// An index without a record is skipped, so array positions need not match the indices
// getNthPlugInName takes: with no record for plug-in 1, array element 1 is plug-in 2.
DUBool GetPlugIns(ESContext cx, ESObject, int64_t, ESValue* value)
{
  std::vector<ESValue> objects;
  const int32_t n = DVExtensionGetNumPlugIns();
  for (int32_t i = 0; i < n; ++i) {
    _t_DVExtensionInfo* info = DVExtensionAcquireInfo(i);
    if (!info)
      continue;
    // The object owns the record and releases it when finalized.
    const ESObject object = es().createObject(cx, DUAtomFromString("PlugIn"), nullptr, 0, info);
    // Without an object no finalizer will ever release the record, so the failing branch has to do
    // it here.
    if (object)
      objects.push_back(es().objectValue(object));
    else
      DVExtensionReleaseInfo(info);
  }
  *value = es().newArray(cx, int32_t(objects.size()), objects.data());
  return 1;
}

// A fixed answer, as are the viewer type and variation below; nothing is asked of the system.
DUBool GetPlatform(ESContext cx, ESObject, int64_t, ESValue* value)
{
  return storeUtf8(cx, "MAC", value);
}

DUBool GetViewerType(ESContext cx, ESObject, int64_t, ESValue* value)
{
  return storeUtf8(cx, "Exchange-Pro", value);
}

DUBool GetViewerVariation(ESContext cx, ESObject, int64_t, ESValue* value)
{
  return storeUtf8(cx, "Full", value);
}

// Joins the two numbers as text and reads that back as one number: 9 and 5 become "9.5" and then
// 9.5. The minor number thus supplies decimal digits and is not added as a count.
DUBool GetViewerVersion(ESContext cx, ESObject, int64_t, ESValue* value)
{
  int16_t major = 0;
  int16_t minor = 0;
  DVAppGetVersion(&major, &minor);
  // Two 16-bit numbers take at most 6 characters each, so with the point and the terminator 14
  // bytes are enough.
  char text[16];
  std::snprintf(text, sizeof text, "%d.%d", major, minor);
  *value = es().numberValue(cx, std::strtod(text, nullptr));
  return 1;
}

// Each line produces a getter and setter pair under the names InitJSApp's table uses, here
// GetOpenInPlace and SetOpenInPlace, bound to one preference number.
JS_PREF_PROPERTY(OpenInPlace, kPrefOpenInPlace, JSGetPrefFlag, JSSetPrefFlag)
JS_PREF_PROPERTY(Toolbar, kPrefToolbar, JSGetPrefFlag, JSSetPrefFlag)
JS_PREF_PROPERTY(ToolbarVertical, kPrefToolbarVertical, JSGetPrefFlag, JSSetPrefFlag)

DUBool GetThermometer(ESContext, ESObject, int64_t, ESValue* value)
{
  // The outer parentheses make the braces an object literal; without them the script would start a
  // block. The literal is evaluated on each read, so a script must keep the object in a variable:
  // a text set on one read is not there on the next.
  return es().runScript(nullptr,
                        "({begin: function () {}, end: function () {}, cancelled: false, "
                        "duration: 100, text: '', value: 0})",
                        value);
}

// ---- methods ----

// The alert's button answer as the script sees it: the sets whose first
// button is Yes count from 4 downwards.
int32_t alertAnswer(int32_t type, int16_t button)
{
  // Type 3 turns buttons 1, 2, 3 into 4, 3, 2, and type 2 turns 1, 2 into 4, 3. Other types, and
  // button numbers outside these ranges, pass through unchanged.
  if (type == 3 && button >= 1 && button <= 3)
    return 5 - button;
  if (type == 2 && (button == 1 || button == 2))
    return 5 - button;
  return button;
}

// Reads the optional arguments into one parameter record, then the message, shows the alert and
// translates the pressed button. The texts belong to this function and the record merely points at
// them, so they must outlive DVAlertWithParams and be destroyed on each way out.
DUBool Alert(ESContext cx, ESObject, int32_t argc, ESValue* argv, ESValue* result)
{
  if (argc < 1) {
    ReportErrNumber(cx, 4, "IDS_APP_JSMSG_NUMBEROFARGSERROR");
    return 0;
  }
  const JSArgs args(cx, argc, argv, {"cMsg", "nIcon", "nType", "cTitle", "oDoc", "oCheckbox"});
  // An object the names find nothing in is itself the message.
  const bool whole = args.count <= 0;
  // In the whole-object case just the message counts as given, so the icon, type, title and check
  // box steps are skipped.
  const int32_t n = whole ? 1 : args.count;
  // Hides the two ways of passing arguments from the code below. For an object taken as the
  // message, index 0 is that object and other indices give 0, the missing value.
  const auto positional = [&](int32_t i) { return whole ? (i == 0 ? argv[0] : 0) : args.at(i); };

  _t_DVAlertParams params{};
  params.size = 136;
  params.iconType = 1;
  params.buttonSet = 0;
  params.parentDoc = DVAppGetActiveDoc();
  // Keeps the script's own type number beside params.buttonSet, because alertAnswer works on the
  // script's numbering.
  int32_t type = 0;
  DUText title = nullptr;
  DUText checkText = nullptr;
  // Frees the title and check box texts, either of which may still be null. The message is not
  // covered, as it is read last and destroyed separately.
  const auto cleanup = [&] {
    if (title)
      DUTextDestroy(title);
    if (checkText)
      DUTextDestroy(checkText);
  };
  if (n > 1) {
    int32_t icon = 0;
    const bool read = es().valueToInt(cx, positional(1), &icon);
    // Script icons 0, 1, 2, 3 become 1, 2, 4, 3, so the last two change places. An unreadable or
    // unknown icon falls back to 1, the same as no icon argument.
    params.iconType = !read ? 1 : icon == 1 ? 2 : icon == 2 ? 4 : icon == 3 ? 3 : 1;
  }
  if (n > 2) {
    es().valueToInt(cx, positional(2), &type);
    // Types 1 to 3 become button sets 2 to 4 and other numbers become 1. When no type is passed at
    // all, the 0 set above stays.
    params.buttonSet = type >= 1 && type <= 3 ? int16_t(type + 1) : 1;
  }
  if (n > 3)
    title = JSValueToCutText(cx, positional(3), kJSTitleUnits);
  params.windowTitle = title;
  if (n > 5) {
    // A sixth argument that holds no object is ignored, and the alert appears without a check box.
    if (const ESObject box = es().valueToObject(cx, positional(5))) {
      ESValue v = 0;
      // 0 stands for a missing value, so a box without a usable cMsg keeps a null title instead of
      // failing the call.
      if (es().namedProperty(cx, box, "cMsg", &v) && v > 0)
        checkText = JSValueToCutText(cx, v, kJSTitleUnits);
      params.checkBoxTitle = checkText;
      int16_t initial = 0;
      int16_t shown = 0;
      ESValue initialValue = 0;
      ESValue shownValue = 0;
      // The results of these two lookups are not tested. The values start as 0, the missing value,
      // and it is valueToBool below that decides whether the alert may go on.
      es().namedProperty(cx, box, "bInitialValue", &initialValue);
      es().namedProperty(cx, box, "bAfterValue", &shownValue);
      if (!es().valueToBool(cx, initialValue, &initial) ||
          !es().valueToBool(cx, shownValue, &shown)) {
        // The title, and perhaps the check box text, already exist by now, so they are freed
        // before the error is reported.
        cleanup();
        ReportErrNumber(cx, 1, "IDS_APP_JSMSG_INVALIDARGTYPE");
        return 0;
      }
      params.checkBoxState = initial ? 1 : 0;
      params.checkBoxShown = shown ? 1 : 0;
    }
  }
  // The one required argument. It is cut to kJSMessageUnits, and a value that gives no text ends
  // the call before anything is shown.
  DUText message = JSValueToCutText(cx, positional(0), kJSMessageUnits);
  if (!message) {
    cleanup();
    ReportErrNumber(cx, 1, "IDS_APP_JSMSG_INVALIDARGTYPE");
    return 0;
  }
  params.message = message;
  params.beep = 1;
  const int16_t button = DVAlertWithParams(&params);
  DUTextDestroy(message);
  cleanup();
  *result = es().intValue(alertAnswer(type, button));
  return 1;
}

// Sounds only for exactly one argument that reads as an integer other than 4. In the remaining
// cases, a call without arguments included, it stays silent and still succeeds. The kind does not
// select a sound, as DVSysBeep gets 0 each time.
DUBool Beep(ESContext cx, ESObject, int32_t argc, ESValue* argv, ESValue*)
{
  int32_t kind = 0;
  if (argc == 1 && es().valueToInt(cx, argv[0], &kind) && kind != 4)
    DVSysBeep(0);
  return 1;
}

// Serves execDialog: one argument or more succeeds, none fails. No dialog is shown and the result
// is left untouched.
DUBool CheckCount(ESContext, ESObject, int32_t argc, ESValue*, ESValue*)
{
  return argc >= 1 ? 1 : 0;
}

// Checks the event and the arguments and goes no further: it opens no dialog and sets no result. A
// call without arguments passes once the event is accepted.
DUBool BrowseForDoc(ESContext cx, ESObject, int32_t argc, ESValue* argv, ESValue*)
{
  if (!EventCheck(kBC, int32_t(std::size(kBC))))
    return 0;
  if (argc < 1)
    return 1;
  const JSArgs args(cx, argc, argv, {"bSave", "cFilenameInit", "cFSInit"});
  // A negative count means JSArgs could not match what was passed to the names; GetPath reports
  // the same state as a wrong number of arguments.
  if (args.count < 0)
    return 0;
  int16_t flag = 0;
  return args.count < 3 || es().valueToBool(cx, args.at(2), &flag) ? 1 : 0;
}

DUBool GetNthPlugInName(ESContext cx, ESObject, int32_t argc, ESValue* argv, ESValue* result)
{
  if (argc != 1)
    return 0;
  const JSArgs args(cx, argc, argv, {"nIndex"});
  int32_t index = 0;
  // Valid indices run from 0 to the number of plug-ins minus 1. The conversion comes first, so the
  // range test sees the script's number.
  if (!es().valueToInt(cx, args.at(0), &index) || index < 0 || index >= DVExtensionGetNumPlugIns())
    return 0;
  _t_DVExtensionInfo* info = DVExtensionAcquireInfo(index);
  if (!info)
    return 0;
  const char* name = DUAtomGetString(info->name);
  // Copied before the record is released, so that nothing reached through it is needed when the
  // script value is made.
  const std::string copy = name ? name : "";
  DVExtensionReleaseInfo(info);
  *result = JSStringValue(cx, copy);
  return 1;
}

// The code is the position in the table counted from 1: "eBooks" gives 1, "documents" 4 and
// "update" 14. DVAcquireSpecialFilePathName receives this number, so entries must not be reordered
// or inserted in the middle. The comparison is case-sensitive, and an unknown name gives 0.
int32_t folderCode(const std::string& name)
{
  static const char* const kFolders[] = {
      "eBooks",  "preferences", "sequences", "documents", "javascript", "stamps",   "dictionaries",
      "plugIns", "spPlugIns",   "help",      "temp",      "messages",   "resource", "update"};
  for (size_t i = 0; i < std::size(kFolders); ++i) {
    if (name == kFolders[i])
      return int32_t(i + 1);
  }
  return 0;
}

DUBool GetPath(ESContext cx, ESObject, int32_t argc, ESValue* argv, ESValue* result)
{
  if (!EventCheck(kBC, int32_t(std::size(kBC)))) {
    ReportErrNumber(cx, 0, "IDS_APP_JSMSG_INVALIDEVENTTYPE");
    return 0;
  }
  // A value can pass the type test for objects and still yield no object. Such a lone argument is
  // refused here, before JSArgs would look for names in it.
  if (argc == 1 && es().typeTest(argv[0], kTypeObject) && !es().valueToObject(cx, argv[0])) {
    ReportErrNumber(cx, 1, "IDS_APP_JSMSG_INVALIDARGTYPE");
    return 0;
  }
  const JSArgs args(cx, argc, argv, {"cCategory", "cFolder"});
  if (args.count < 0) {
    ReportErrNumber(cx, 4, "IDS_APP_JSMSG_NUMBEROFARGSERROR");
    return 0;
  }
  // Without arguments the category is "app". A category that cannot be read as text counts as
  // "app" as well, and any other word selects the user category.
  const std::optional<std::string> category =
      args.count > 0 ? JSValueToUtf8(cx, args.at(0)) : std::optional<std::string>("app");
  const std::optional<std::string> folder = JSValueToUtf8(cx, args.at(1));
  const int32_t cat = !category || *category == "app" ? kDVAppCategory : kDVUserCategory;
  DUPathName path = nullptr;
  // A missing or unreadable folder is passed as code 0, like a name folderCode does not know.
  const int32_t found =
      DVAcquireSpecialFilePathName(cat, folder ? folderCode(*folder) : 0, "", nullptr, &path);
  // A folder that is not found does not raise a script error: the method still returns 1. A path
  // handed over together with a failure is released too.
  if (found == kDVSpecialFailure || !path) {
    if (path)
      DUFileSysReleasePath(nullptr, path);
    *result = JSStringValue(cx, "");
    return 1;
  }
  // The platform text has to be made while the path is still held. It is a separate allocation,
  // freed once the script value has been built from it.
  char* diPath = DUFileSysDIPathFromPath(nullptr, path, nullptr);
  DUFileSysReleasePath(nullptr, path);
  *result = JSStringValue(cx, diPath ? diPath : "");
  DUfree(diPath);
  return 1;
}

// A script walks the active document's history as Previous View and Next
// View do, through its view state.
DUBool goInHistory(ESContext cx, void (YSDocViewState::*go)(DVPageView))
{
  // Each lookup runs only when the one before found something, so the single test of state covers
  // no document, no page view and no view state.
  DVDoc doc = DVAppGetActiveDoc();
  DVPageView view = doc ? DVDocGetPageView(doc) : nullptr;
  YSDocViewState* state = view ? YSDocViewState::of(YSDoc::fromDVDoc(doc)) : nullptr;
  if (!state) {
    ReportErrNumber(cx, 2, "IDS_APP_JSMSG_NOTGETDOC");
    return 0;
  }
  (state->*go)(view);
  return 1;
}

DUBool GoBack(ESContext cx, ESObject, int32_t, ESValue*, ESValue*)
{
  return goInHistory(cx, &YSDocViewState::goBack);
}

DUBool GoForward(ESContext cx, ESObject, int32_t, ESValue*, ESValue*)
{
  return goInHistory(cx, &YSDocViewState::goForward);
}

// Numbers the documents a script makes for the whole process.
int32_t gNewDocCount = 0;
// Larger sides are lowered to this, not refused: a script asking for 20000 gets 14400.
constexpr double kMaxPageSide = 14400;

// Reads a page side when given; false when it is no number.
bool readSide(ESContext cx, const JSArgs& args, int32_t i, double* side)
{
  // A side that was not passed leaves the caller's default in place and counts as success.
  if (args.count <= i)
    return true;
  const ESValue value = args.at(i);
  // The engine has two type codes for numbers, and either is accepted. Text is refused here even
  // if valueToNumber could convert it.
  if (!es().typeTest(value, kESTypeNumber2) && !es().typeTest(value, kESTypeNumber))
    return false;
  double read = 0;
  if (es().valueToNumber(cx, value, &read))
    *side = read;
  if (*side > kMaxPageSide)
    *side = kMaxPageSide;
  return true;
}

// Creates a document with one page, opens it in the viewer and answers its Doc object. Until
// DVDocOpenFromDDDoc succeeds the document belongs to this function, which must close it when
// opening fails.
DUBool NewDoc(ESContext cx, ESObject, int32_t argc, ESValue* argv, ESValue* result)
{
  if (!EventCheck(kBCM, int32_t(std::size(kBCM)))) {
    ReportErrNumber(cx, 0, "IDS_APP_JSMSG_INVALIDEVENTTYPE");
    return 0;
  }
  // Defaults for sides the script leaves out; readSide overwrites them only with a number it could
  // read.
  double width = 595.2756;
  double height = 841.8898;
  const JSArgs args(cx, argc, argv, {"nWidth", "nHeight"});
  if (!readSide(cx, args, 0, &width) || !readSide(cx, args, 1, &height)) {
    ReportErrNumber(cx, 1, "IDS_APP_JSMSG_INVALIDARGTYPE");
    return 0;
  }
  DDDoc doc = DDDocCreate();
  if (!doc)
    return 0;
  DDDocLockTWFlag(doc);
  // The height comes before the width in this rectangle: a page 200 wide and 300 high gives 0,
  // 300, 200, 0.
  const _t_DUFixedRect box{0, FloatToDUFixed(height), FloatToDUFixed(width), 0};
  // CallInEngineFrame turns an engine exception into false, so control always reaches the unlock
  // below. The page is released at once because it is needed only inside the document. A failure
  // shows a note, and the method then goes on to open the document.
  if (!CallInEngineFrame([&] { DDPageRelease(DDDocCreatePage(doc, -1, &box)); })) {
    char message[256] = {};
    if (DUGetErrorString(DCGetExceptionErrorCode(), message, int32_t(sizeof message)))
      DVAlertNote(message);
  }
  DDDocUnlockTWFlag(doc);
  // The counter goes up before the document is opened, so a failed opening uses up its number. The
  // first title ends in 1.
  const std::string title = "JS_New File" + std::to_string(++gNewDocCount);
  DUText titleText = DUTextFromEncoded(title.c_str(), 2);
  DVDoc opened = DVDocOpenFromDDDoc(doc, titleText);
  DUTextDestroy(titleText);
  if (!opened) {
    DDDocClose(doc);
    ReportErrNumber(cx, 2, "IDS_APP_JSMSG_NOTGETDOC");
    return 0;
  }
  DVDocSetTemp(opened);
  const ESObject object = es().createObject(cx, DUAtomFromString("Doc"), nullptr, 0, &doc);
  // If no script object can be made, the result stays as it was; the document is open and the call
  // still succeeds.
  if (object)
    *result = es().objectValue(object);
  return 1;
}

// The platform path of the file a document was read from; empty without.
std::string docFilePath(DDDoc doc)
{
  // Declared outside the engine frame so that it survives an exception raised inside. A document
  // without a file or path leaves it empty, which OpenDoc takes as a sign to try the active
  // document.
  std::string out;
  CallInEngineFrame([&] {
    DUFile file = doc ? DDDocGetFile(doc) : nullptr;
    if (!file)
      return;
    DUFileSys fs = DUFileGetFileSys(file);
    DUPathName path = DUFileAcquirePathName(file);
    if (!path)
      return;
    char* text = DUFileSysDIPathFromPath(fs, path, nullptr);
    out = text ? text : "";
    DUfree(text);
    DUFileSysReleasePath(fs, path);
  });
  return out;
}

bool isRegularFile(const std::string& path)
{
  return YuIsRegularFile(QString::fromUtf8(path.c_str()));
}

// Only a regular file: a pipe or a device would keep the reader waiting.
DVDoc openRegularFile(const std::string& path)
{
  if (!isRegularFile(path))
    return nullptr;
  // The path belongs to this function and is released whether or not the document opened; the null
  // result is simply passed on.
  DUPathName name = DUPathFromPlatformPath(path.c_str());
  DVDoc opened = DVDocOpenFromFile(name, nullptr, nullptr);
  DUFileSysReleasePath(nullptr, name);
  return opened;
}

// A file the viewer could not open: the user may choose another one,
// starting at that file and offering its type.
DVDoc openChosenInstead(const std::string& path)
{
  const QFileInfo file(QString::fromUtf8(path.c_str()));
  // The record is zeroed and the extension cut to one byte less than the field, so the copied
  // bytes are always followed by a terminator.
  _t_DVFileDescRec type{};
  const QByteArray extension = file.suffix().toUtf8().left(sizeof type.extension - 1);
  std::memcpy(type.extension, extension.constData(), size_t(extension.size()));
  _t_DVFileFilterRec filter{};
  // For "report.v2.pdf" the filter is described as "report.v2", while the extension offered is
  // "pdf".
  filter.filterDescription = DUTextFromEncoded(file.completeBaseName().toUtf8().constData(), 2);
  // The filter and the parameters point at locals and at texts destroyed at the end, so these must
  // stay alive until the dialog has returned.
  filter.fileDescs = &type;
  filter.numFileDescs = 1;
  _t_DVFileFilterRec* filters[] = {&filter};
  _t_DVOpenSaveDialogParams params{};
  params.size = sizeof params;
  params.flags = kDVOpenSaveAllowAllFlag;
  params.initialPath = DUPathFromPlatformPath(file.absolutePath().toUtf8().constData());
  params.initialFileName = DUTextFromEncoded(file.fileName().toUtf8().constData(), 2);
  params.fileFilters = filters;
  params.numFileFilters = 1;
  DUPathName* chosen = nullptr;
  uint16_t count = 0;
  DVDoc opened = nullptr;
  if (DVAppOpenDialog(&params, nullptr, &chosen, &count, nullptr) && chosen) {
    // Only the first chosen file is opened, but the loop runs over all of them because each path
    // must be released, and the array itself after them.
    for (uint16_t i = 0; i < count; ++i) {
      char* text = i == 0 ? DUFileSysDIPathFromPath(nullptr, chosen[i], nullptr) : nullptr;
      // Goes through openRegularFile again, so the user's choice meets the same rule. If that file
      // fails too, null is returned and no second dialog follows.
      if (text)
        opened = openRegularFile(text);
      DUfree(text);
      DUFileSysReleasePath(nullptr, chosen[i]);
    }
    DUfree(chosen);
  }
  DUFileSysReleasePath(nullptr, params.initialPath);
  DUTextDestroy(params.initialFileName);
  DUTextDestroy(filter.filterDescription);
  return opened;
}

// Works out the path, tries to open it, and only then involves the user. Unusable arguments, or a
// bare name with no active document to place it, give 0. Once an opening was tried the answer is
// 1, even if no document opened.
DUBool OpenDoc(ESContext cx, ESObject, int32_t argc, ESValue* argv, ESValue*)
{
  const JSArgs args(cx, argc, argv, {"cPath", "oDoc", "cFS", "bHidden", "bUseConv"});
  if (args.count < 1)
    return 0;
  std::optional<std::string> path = JSValueToUtf8(cx, args.at(0));
  if (!path)
    return 0;
  if (args.count > 2) {
    // Besides an absent, unreadable or empty file system name, only "CHTTP" is accepted.
    const std::optional<std::string> fs = JSValueToUtf8(cx, args.at(2));
    if (fs && !fs->empty() && *fs != "CHTTP") {
      ReportErrNumber(cx, 10, "IDS_APP_JSMSG_INVALIDGETERROR");
      return 0;
    }
  }
  // Only a name without any slash is placed beside another document: first the one passed as oDoc,
  // then the active one. With "/docs/a.pdf" as base, "b.pdf" becomes "/docs/b.pdf". If neither has
  // a file path, the bare name stays as it is.
  if (path->find('/') == std::string::npos) {
    std::string base;
    if (const ESObject other = args.count > 1 ? es().valueToObject(cx, args.at(1)) : 0)
      base = docFilePath(JSDocOf(cx, other));
    if (base.empty()) {
      DVDoc active = DVAppGetActiveDoc();
      if (!active)
        return 0;
      base = docFilePath(DVDocGetDDDoc(active));
    }
    const size_t slash = base.rfind('/');
    *path = (slash == std::string::npos ? std::string() : base.substr(0, slash + 1)) + *path;
  }
  // Asked before the attempt, because it picks what follows a failure: a regular file that did not
  // open leads to the file dialog, a missing one to a note, and something that exists but is no
  // regular file to neither.
  const bool exists = ::access(path->c_str(), F_OK) == 0;
  DVDoc opened = openRegularFile(*path);
  if (!opened && exists && isRegularFile(*path))
    opened = openChosenInstead(*path);
  if (!opened && !exists) {
    const QString message =
        YSLocalizedFormat("IDS_FILE_NOTEXIST", {QString::fromUtf8(path->c_str())});
    DVAlertNote(message.toUtf8().left(8191).constData());
  }
  return 1;
}

// Outside the console a script's address opens only after the user agreed;
// a file that would run never opens.
DUBool LaunchURL(ESContext cx, ESObject, int32_t argc, ESValue* argv, ESValue*)
{
  if (argc < 1)
    return 0;
  const std::optional<std::string> text = JSValueToUtf8(cx, argv[0]);
  if (!text)
    return 0;
  int16_t newFrame = 0;
  // The second argument is read only to refuse a value that is no boolean; its content has no
  // effect on how the address opens.
  if (argc > 1 && !es().valueToBool(cx, argv[1], &newFrame))
    return 0;
  static const char* const kConsole[] = {"Console", "Exec"};
  const bool console = EventCheck(kConsole, int32_t(std::size(kConsole)));
  // Tolerant mode lets Qt repair small mistakes in the address, such as a space, instead of
  // rejecting it.
  const QUrl url(QString::fromUtf8(text->c_str()), QUrl::TolerantMode);
  return YuOpenExternalURL(url, "IDS_URI_ACTION_CONFIRM",
                           console ? YuAskBeforeOpen::AskedByCaller : YuAskBeforeOpen::Always)
             ? 1
             : 0;
}

// Checks without asking for addresses: a wrong event fails, arguments other than one object pass,
// and a single object must fit the listed names.
DUBool MailGetAddrs(ESContext cx, ESObject, int32_t argc, ESValue* argv, ESValue*)
{
  if (!EventCheck(kBC, int32_t(std::size(kBC))))
    return 0;
  if (argc != 1 || !es().typeTest(argv[0], kTypeObject))
    return 1;
  return JSArgs(cx, argc, argv, {"cTo", "cCc", "cBcc", "cCaption", "bCc", "bBcc"}).count >= 0;
}

// Only tells whether the running event would permit the call; no FDF is made and no result is set.
DUBool NewFDF(ESContext, ESObject, int32_t, ESValue*, ESValue*)
{
  return EventCheck(kBCAM, int32_t(std::size(kBCAM)));
}

// Requires a permitted event and one argument that reads as text. The path is not opened.
DUBool OpenFDF(ESContext cx, ESObject, int32_t argc, ESValue* argv, ESValue*)
{
  if (!EventCheck(kBCAM, int32_t(std::size(kBCAM))) || argc != 1)
    return 0;
  return JSValueToUtf8(cx, JSArgs(cx, argc, argv, {"cDIPath"}).at(0)) ? 1 : 0;
}

// Stands behind both trustedFunction and trustPropagatorFunction. It tests the event and that the
// one argument holds an object, then leaves the function and the result as they were.
DUBool TrustedFunction(ESContext cx, ESObject, int32_t argc, ESValue* argv, ESValue*)
{
  if (!EventCheck(kBCA, int32_t(std::size(kBCA))) || argc != 1)
    return 0;
  return es().valueToObject(cx, argv[0]) ? 1 : 0;
}

// Used where a call must succeed without effect: beginPriv, endPriv and listToolbarButtons. No
// state is kept, so the first two need not be paired.
DUBool AnswerTrue(ESContext, ESObject, int32_t, ESValue*, ESValue*)
{
  return 1;
}

} // namespace

// The application class and its aggregate; the other classes register in
// their own files.
void InitJSApp()
{
  // The class has to come first, since the properties, the methods and the object below refer to
  // it by name.
  JSCreateClass(kApp, 0);
  JSCreateClass("Aggregate", 0);
  struct Property {
    const char* name;
    ESGetterProc getter;
    ESSetterProc setter;
  };
  // A null setter makes a property read-only. Names may share functions: toolbar and
  // toolbarHorizontal read and write the same preference, so setting one changes the other.
  const Property properties[] = {
      {"activeDocs", &GetActiveDocs, nullptr},
      {"constants", &GetActiveDocs, nullptr},
      {"fromPDFConverters", &GetFromPDFConverters, nullptr},
      {"fs", &GetFS, nullptr},
      {"fullscreen", &JSGetFullScreen, &JSSetFullScreen},
      {"language", &GetLanguage, nullptr},
      {"media", &JSDoNothingProperty, &JSDoNothingProperty},
      {"monitors", &JSDoNothingProperty, nullptr},
      {"numPlugIns", &GetNumPlugIns, nullptr},
      {"openInPlace", &GetOpenInPlace, &SetOpenInPlace},
      {"platform", &GetPlatform, nullptr},
      {"plugIns", &GetPlugIns, nullptr},
      {"printColorProfiles", &JSDoNothingProperty, nullptr},
      {"printerNames", &JSDoNothingProperty, nullptr},
      {"runtimeHighlight", &JSDoNothingProperty, &JSDoNothingProperty},
      {"runtimeHighlightColor", &JSDoNothingProperty, &JSDoNothingProperty},
      {"thermometer", &GetThermometer, nullptr},
      {"toolbar", &GetToolbar, &SetToolbar},
      {"toolbarHorizontal", &GetToolbar, &SetToolbar},
      {"toolbarVertical", &GetToolbarVertical, &SetToolbarVertical},
      {"viewerType", &GetViewerType, nullptr},
      {"viewerVariation", &GetViewerVariation, nullptr},
      {"viewerVersion", &GetViewerVersion, nullptr},
  };
  for (const Property& p : properties)
    JSAddProperty(kApp, p.name, p.getter, p.setter);
  struct Method {
    const char* name;
    uint32_t argCount;
    ESMethodProc proc;
  };
  // The number is just the announced argument count. The engine passes on the count really given,
  // which is why the procedures check argc or JSArgs themselves. The null entry keeps mailMsg
  // callable without doing anything.
  const Method methods[] = {
      {"addMenuItem", 8, &JSAppAddMenuItem},
      {"addSubMenu", 4, &JSAppAddSubMenu},
      {"addToolButton", 8, &JSAppAddToolButton},
      {"alert", 6, &Alert},
      {"beep", 1, &Beep},
      {"beginPriv", 0, &AnswerTrue},
      {"endPriv", 0, &AnswerTrue},
      {"browseForDoc", 3, &BrowseForDoc},
      {"execDialog", 3, &CheckCount},
      {"execMenuItem", 2, &JSAppExecMenuItem},
      {"getNthPlugInName", 1, &GetNthPlugInName},
      {"getPath", 2, &GetPath},
      {"goBack", 0, &GoBack},
      {"goForward", 0, &GoForward},
      {"hideMenuItem", 1, &JSAppHideMenuItem},
      {"hideToolbarButton", 1, &JSAppHideToolbarButton},
      {"launchURL", 2, &LaunchURL},
      {"listMenuItems", 0, &JSAppListMenuItems},
      {"listToolbarButtons", 0, &AnswerTrue},
      {"mailGetAddrs", 6, &MailGetAddrs},
      {"mailMsg", 6, nullptr},
      {"newDoc", 2, &NewDoc},
      {"newFDF", 0, &NewFDF},
      {"openDoc", 5, &OpenDoc},
      {"openFDF", 1, &OpenFDF},
      {"popUpMenu", 2, &JSAppPopUpMenu},
      {"popUpMenuEx", 5, &JSAppPopUpMenuEx},
      {"removeToolButton", 1, &JSAppRemoveToolButton},
      {"response", 5, &JSAppResponse},
      {"trustedFunction", 1, &TrustedFunction},
      {"trustPropagatorFunction", 1, &TrustedFunction},
  };
  for (const Method& m : methods)
    JSAddMethod(kApp, m.name, m.argCount, m.proc);
  // Kept for the process; a second start-up replaces it rather than adding one.
  static YSDocChangeSubscription quitting;
  quitting = YSDocChanges::observe(
      nullptr, [](const YSDocChange&) { JSAppWillQuit(nullptr); }, kYSAppWillQuit);
  // Start-up also goes through without an engine or with a table lacking one of these three
  // entries; the object `app` is then not created. It comes last, when the class has its
  // properties and methods.
  const ESHFTView* engine = JSEngine();
  if (engine && engine->createObject && engine->globalContext && engine->globalObject)
    engine->createObject(engine->globalContext(nullptr), DUAtomFromString(kApp), "app",
                         engine->globalObject(), nullptr);
}
