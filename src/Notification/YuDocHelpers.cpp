/*
 * Holds document-level helpers of the viewer: permission answers, the panel shown for a document's
 * page mode, the scripts run at opening, the text of a selection, and page deletion. A permission
 * answer starts from a full mask, loses bits for each restriction and then asks whether a needed
 * bit is left. Scripts go from the name tree into a bounded list and then one by one to the script
 * engine. Values filled inside an engine frame are declared before it, so after an engine error
 * they hold their starting value or what was gathered up to then.
 */
#include "Notification/YuDocHelpers.h"

#include "Common/AlertShortcuts.h"
#include "Common/DabObjSet.h"
#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "Common/TString.h"
#include "Common/YuDocEngine.h"
#include "DVAPI/DVAppPrefs.h"
#include "DVAPI/DVDocImpl.h"
#include "DVAPI/DVDocMisc.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocState.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVOutsideTables.h"
#include "DVAPI/DVPageViewCoords.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPrefNumbers.h"
#include "DVAPI/DVPrefs.h"
#include "DVAPI/DVScriptTimeout.h"
#include "DVAPI/YSDVPrefs.h"
#include "DVAPI/YuErrorMessage.h"
#include "DocInfo/YuDocInfo.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/hft.h>

#include <QString>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Permission bits of the mask.
constexpr uint32_t kSecure = 0x2, kPrint = 0x4, kEdit = 0x8, kCopy = 0x10, kAnnots = 0x20;
constexpr uint32_t kFullSave = 0x40, kFillAndSign = 0x100, kAccessible = 0x200;
constexpr uint32_t kAssemble = 0x400, kPrintHigh = 0x800, kFormData = 0x10000;
// The entry of an operation that needs no bit.
constexpr uint32_t kAlways = 0;

// The bits of which one must be set; nothing for a pair that is refused.
std::optional<uint32_t> bitsFor(int32_t object, int32_t op)
{
  auto in = [op](std::initializer_list<int32_t> ops) {
    for (int32_t o : ops)
      if (o == op)
        return true;
    return false;
  };
  // The two special answers differ: kAlways allows without a bit, nullopt refuses whatever the
  // mask holds. Object 1 with operation 11 gives 0x804, so either print bit is enough, while
  // operation 10 asks for 0x800 alone.
  switch (object) {
  case 1: // document
    if (in({4, 20}))
      return kEdit;
    if (op == 5)
      return kCopy;
    if (op == 6)
      return kAccessible | kCopy;
    if (in({7, 8, 21}))
      return kAlways;
    if (op == 9)
      return kSecure;
    if (op == 10)
      return kPrintHigh;
    if (op == 11)
      return kPrintHigh | kPrint;
    if (op == 19)
      return kFullSave;
    return std::nullopt;
  case 2: // page
    if (in({2, 3, 4, 14, 17}))
      return kEdit;
    if (op == 5)
      return kCopy;
    if (in({13, 16, 18}))
      return kAssemble | kEdit;
    return std::nullopt;
  case 3: // link
  case 4: // bookmark
  case 9: // embedded file
    return in({1, 2, 3, 4}) ? std::optional<uint32_t>(kEdit) : std::nullopt;
  case 5: // thumbnail
    return in({1, 2, 3}) ? std::optional<uint32_t>(kEdit) : std::nullopt;
  case 6: // annotation
    if (in({1, 2, 3, 4, 15, 20}))
      return kAnnots | kEdit;
    return op == 21 ? std::optional<uint32_t>(kAlways) : std::nullopt;
  case 7: // form field
    if (in({1, 2, 3, 4}))
      return kEdit;
    if (in({12, 20}))
      return kFormData | kFillAndSign | kEdit;
    return op == 21 ? std::optional<uint32_t>(kAlways) : std::nullopt;
  case 8: // signature
    if (in({1, 2, 3, 4}))
      return kFillAndSign | kEdit;
    return op == 12 ? std::optional<uint32_t>(kFormData | kFillAndSign | kEdit) : std::nullopt;
  default:
    return std::nullopt;
  }
}

// The slot number and the signature below belong together: the table holds untyped entries, and
// the cast in YuAVDocCheckPerm is not checked.
constexpr int32_t kDigSigCertLevelEntry = 51;
using CertLevelProc = int32_t (*)(DDDoc doc);

HFT digSigTable()
{
  // Looked up on first use and then kept. While the lookup gives null it is repeated on the next
  // call, so a table that becomes available later is still found.
  if (!gDigSigHFT)
    CallInEngineFrame(
        [] { gDigSigHFT = DUGetHFTByNameAndVersion(DUAtomFromString("DigSigHFT"), 1); });
  return gDigSigHFT;
}

// What a certification level (the PDF DocMDP value) takes away.
uint32_t clearedByCertification(int32_t level)
{
  // The higher the level, the less is taken: kFillAndSign and kFormData go only at 1, kAnnots at 1
  // and 2, kEdit and kAssemble at all three. Another number, 0 included, clears nothing.
  switch (level) {
  case 1:
    return kEdit | kAnnots | kFillAndSign | kAssemble | kFormData;
  case 2:
    return kEdit | kAnnots | kAssemble;
  case 3:
    return kEdit | kAssemble;
  default:
    return 0;
  }
}

void setViewModeFromPageMode(DVDoc doc, int32_t pageMode)
{
  // Page mode 0 is passed on as view mode 3, the others unchanged. Nothing is set while
  // bRestoreWhenReopen is on or the panel preference is off.
  if (!YSDVPrefs::shared().bRestoreWhenReopen && DVAppGetPreference(kDVPrefShowPanelByDoc))
    DVDocSetViewMode(doc, pageMode == 0 ? 3 : pageMode);
}

int32_t pageModeOf(DDDoc pd)
{
  // Stands when the engine raises an error; setViewModeFromPageMode then turns it into 3.
  int32_t mode = 0;
  CallInEngineFrame([&] { mode = DDDocGetPageMode(pd); });
  return mode;
}

// Outside script engine entries.
constexpr int32_t kScriptsDisabledEntry = 44;
// A slot of the table may be null, so YuRunDocumentJavaScript tests each one before calling
// through it.
constexpr int32_t kBeginEventEntry = 21;
constexpr int32_t kRunScriptEntry = 25;
constexpr int32_t kEndEventEntry = 22;
using ScriptsDisabledProc = DUBool (*)(DDDoc doc);
using BeginEventProc = void (*)(DDDoc doc, void* event);
using RunScriptProc = DUBool (*)(DDDoc doc, const char* utf8, void* result);
using EndEventProc = void (*)(DDDoc doc);

// The most document-level scripts that run at open, and the most bytes of
// script text they hand the engine together (a text named twice counts
// twice). Their time is the script engine's to limit.
constexpr size_t kMaxDocumentScripts = 256;
// 32 shifted by 20 bits is 33,554,432 bytes; it is 64 bits wide like the running sum compared with
// it.
constexpr int64_t kMaxDocumentScriptsBytes = int64_t(32) << 20;

// The Open event of the document, as the script engine reads it.
struct ScriptEvent {
  uint8_t reserved0[8];
  DUText type;
  DUText name;
  uint8_t rest[80];
};
// With eight-byte pointers 8 + 8 + 8 + 80 makes 104. The engine reads the fields by position, so a
// change of size has to stop the build.
static_assert(sizeof(ScriptEvent) == 104);

// The script's text; nothing for an empty, unreadable or oversized one.
std::optional<QString> scriptText(DabObj js)
{
  std::string bytes;
  // JS may be a string or a stream; an object of another type leaves bytes empty and counts as no
  // script.
  if (DabObjGetType(js) == DAB_T_STRING) {
    int32_t length = 0;
    const char* data = DabStringValue(js, &length);
    bytes.assign(data, data + std::max(length, 0));
  } else if (DabObjGetType(js) == DAB_T_STREAM) {
    DUStm stm = DabStreamOpenStm(js, DAB_STM_DECODED);
    char chunk[1024];
    bool tooLarge = false;
    for (size_t got; (got = DUStmRead(chunk, 1, sizeof chunk, stm)) > 0;) {
      // Tested before the chunk is added, so bytes does not pass the limit. The loop ends by a
      // flag and not by a return, so that the stream is closed first.
      if (int64_t(bytes.size() + got) > kYuMaxDocumentScriptBytes) {
        tooLarge = true;
        break;
      }
      bytes.append(chunk, got);
    }
    DUStmClose(stm);
    if (tooLarge)
      return std::nullopt;
  }
  if (bytes.empty())
    return std::nullopt;
  const QString text = getStringValue(bytes.data(), static_cast<int32_t>(bytes.size()));
  if (text.isEmpty())
    return std::nullopt;
  return text;
}

// The JS entries of the name tree's JavaScript actions in key order: a
// node's Names pairs, then its Kids. Nodes already passed are not entered
// again, and the walk stops after `limit` + 1 entries (one more tells that
// there were more). Entries found before an engine error stay.
void collectScripts(DabObj root, size_t limit, std::vector<DabObj>& found)
{
  const DUAtom namesKey = DUAtomFromString("Names"), kidsKey = DUAtomFromString("Kids");
  const DUAtom typeKey = DUAtomFromString("S"), scriptKey = DUAtomFromString("JS");
  const DUAtom javaScript = DUAtomFromString("JavaScript");
  DabObjSet passed;
  // Nodes still to enter, the next one last: no recursion however deep.
  std::vector<DabObj> pending{root};
  while (!pending.empty() && found.size() <= limit) {
    const DabObj node = pending.back();
    pending.pop_back();
    // insert is false for a node met before, so a Kids entry that points back at an ancestor
    // cannot keep the walk going for ever.
    if (DabObjGetType(node) != DAB_T_DICT || !passed.insert(node))
      continue;
    const DabObj names = DabDictGet(node, namesKey);
    // Names alternates keys and values: in [k0 v0 k1 v1] the actions are at 1 and 3, hence the
    // start at 1 and the step of 2.
    if (DabObjGetType(names) == DAB_T_ARRAY)
      for (int32_t i = 1; i < DabArrayLength(names) && found.size() <= limit; i += 2) {
        const DabObj action = DabArrayGet(names, i);
        if (DabObjGetType(action) != DAB_T_DICT)
          continue;
        const DabObj s = DabDictGet(action, typeKey);
        if (DabObjGetType(s) == DAB_T_NAME && DabNameValue(s) == javaScript)
          found.push_back(DabDictGet(action, scriptKey));
      }
    const DabObj kids = DabDictGet(node, kidsKey);
    // Pushed from the last to the first, so the first kid is popped next and its subtree is
    // finished before the second is entered. This keeps the key order.
    if (DabObjGetType(kids) == DAB_T_ARRAY)
      for (int32_t i = DabArrayLength(kids) - 1; i >= 0; --i)
        pending.push_back(DabArrayGet(kids, i));
  }
}

// The scripts' texts as UTF-8, each script object decoded once however
// often the tree names it, and one at a time: only texts that ran are kept.
class ScriptTexts {
public:
  const std::optional<QByteArray>& of(DabObj js)
  {
    // The returned reference outlives later insertions, since an unordered_map does not move its
    // elements when it grows. A script without usable text keeps its empty entry and is not
    // decoded again.
    auto [it, fresh] = texts_.try_emplace(DabObjIdentity(js));
    if (fresh)
      CallInEngineFrame([&] {
        if (const std::optional<QString> text = scriptText(js))
          it->second = text->toUtf8();
      });
    return it->second;
  }

private:
  std::unordered_map<uint64_t, std::optional<QByteArray>> texts_;
};

} // namespace

int16_t YuAVDocCheckPerm(DVDoc doc, int32_t object, int32_t operation)
{
  if (!doc || DVDocIsDead(doc))
    return 0;
  // Each test below only takes bits away, so their order does not matter.
  uint32_t mask = 0xFFFFFFFFu;
  if (DVDocIsReadOnly(doc))
    mask &= ~(0x1 | kSecure | kEdit | kAnnots | kFillAndSign | kAssemble | kFormData);
  // Example: object 2 with operation 13 needs kAssemble or kEdit and is refused for an external
  // document; object 6 with operation 1 still passes through kAnnots.
  if (DVDocIsExternal(doc))
    mask &= ~(kSecure | kEdit | kAssemble);
  DDDoc pd = DVDocToImpl(doc)->pdDoc();
  HFT digSig = digSigTable();
  if (pd && digSig && digSig[kDigSigCertLevelEntry])
    mask &=
        ~clearedByCertification(reinterpret_cast<CertLevelProc>(digSig[kDigSigCertLevelEntry])(pd));
  // Applies whatever the certification level is; kAnnots, kFillAndSign and kFormData are left as
  // they were.
  if (pd && YuSignatureInDoc(pd, 1))
    mask &= ~(kEdit | kAssemble);
  const std::optional<uint32_t> bits = bitsFor(object, operation);
  if (!bits)
    return 0;
  // One of the needed bits is enough. kAlways needs its own test because mask & 0 is 0 and would
  // refuse.
  return *bits == kAlways || (mask & *bits) != 0 ? 1 : 0;
}

void YuInitSetViewMode(DVDoc doc)
{
  DDDoc pd = doc ? DVDocToImpl(doc)->pdDoc() : nullptr;
  if (!pd)
    return;
  const int32_t pageMode = pageModeOf(pd);
  // The open action is left to the end of the opening, so that it runs once.
  if (pageMode == DD_PAGE_MODE_FULL_SCREEN)
    DVDocSetViewMode(doc, GetPDDocNonFullScreenMode(pd));
  setViewModeFromPageMode(doc, pageMode);
}

void YuReShowInitPanel(DVDoc doc)
{
  DDDoc pd = doc ? DVDocToImpl(doc)->pdDoc() : nullptr;
  if (!pd)
    return;
  const int32_t pageMode = pageModeOf(pd);
  // Full screen leaves the view as it is; unlike YuInitSetViewMode, no substitute mode is set.
  if (pageMode == DD_PAGE_MODE_FULL_SCREEN || !DVAppGetPreference(kDVPrefShowPanelByDoc))
    return;
  setViewModeFromPageMode(doc, pageMode);
}

void YuShowPageModePanel(DVDoc doc)
{
  DDDoc pd = doc ? DVDocToImpl(doc)->pdDoc() : nullptr;
  if (!pd || !DVAppGetPreference(kDVPrefShowPanelByDoc))
    return;
  const int32_t pageMode = pageModeOf(pd);
  // Other page modes leave the view alone. The mode is set directly, so bRestoreWhenReopen does
  // not hold it back as it does in setViewModeFromPageMode.
  if (pageMode == DD_PAGE_MODE_USE_OUTLINES || pageMode == DD_PAGE_MODE_USE_THUMBS ||
      pageMode == DD_PAGE_MODE_USE_ATTACHMENTS)
    DVDocSetViewMode(doc, pageMode);
}

void YuRunDocumentJavaScript(DDDoc doc)
{
  HFT scripts = gESHFT;
  if (!scripts || !doc)
    return;
  if (scripts[kScriptsDisabledEntry]) {
    auto disabled = reinterpret_cast<ScriptsDisabledProc>(scripts[kScriptsDisabledEntry]);
    // Asked for this document and again with a null one; a yes to either stops all scripts.
    if (disabled(doc) || disabled(nullptr))
      return;
  }
  std::vector<DabObj> entries;
  CallInEngineFrame([&] {
    const DDNameTree tree = DDDocGetNameTree(doc, DUAtomFromString("JavaScript"));
    if (DDNameTreeIsValid(tree))
      collectScripts(DDNameTreeGetDabObj(tree), kMaxDocumentScripts, entries);
  });
  if (entries.empty())
    return;
  // collectScripts can return 257 entries. The last is dropped by the resize and serves only to
  // show that the tree held more.
  bool cut = entries.size() > kMaxDocumentScripts;
  entries.resize(std::min(entries.size(), kMaxDocumentScripts));
  auto begin = reinterpret_cast<BeginEventProc>(scripts[kBeginEventEntry]);
  auto run = reinterpret_cast<RunScriptProc>(scripts[kRunScriptEntry]);
  auto end = reinterpret_cast<EndEventProc>(scripts[kEndEventEntry]);
  // The engine gives the scripts one budget of time together; once it is
  // gone it refuses the rest.
  const auto budget = std::chrono::seconds(ESTimeoutSeconds(
      DVAppGetPrefInt(kESTimeoutPrefSection, kESTimeoutPrefKey, kESDefaultTimeoutSeconds)));
  const auto started = std::chrono::steady_clock::now();
  ScriptTexts texts;
  int64_t handed = 0;
  for (const DabObj& js : entries) {
    const std::optional<QByteArray>& text = texts.of(js);
    if (!text)
      continue;
    // Tested before the script runs: with 20 MiB handed over, a text of 13 MiB ends the loop, and
    // smaller ones after it are not tried.
    if (handed + text->size() > kMaxDocumentScriptsBytes) {
      cut = true;
      break;
    }
    handed += text->size();
    ScriptEvent event;
    // Clears the fields that are not set below, so the engine does not read stray stack bytes from
    // them.
    std::memset(&event, 0, sizeof event);
    event.type = ASTextFromTString("Doc");
    event.name = ASTextFromTString("Open");
    if (begin)
      begin(doc, &event);
    uint8_t result[16] = {};
    const bool ran = run && run(doc, text->constData(), result);
    if (end)
      end(doc);
    // Both texts are kept until end has returned, so the event given to begin stays whole while
    // the script runs.
    DUTextDestroy(event.type);
    DUTextDestroy(event.name);
    // A script that fails does not stop the ones after it; only a failure once the budget has
    // passed does.
    if (!ran && std::chrono::steady_clock::now() - started >= budget) {
      // js is a reference into entries, so equal addresses mean the last entry. A budget spent
      // there leaves no later script out, and no notice is due for it.
      cut = cut || &js != &entries.back();
      break;
    }
  }
  // One notice covers all three limits: number of scripts, bytes and time.
  if (cut)
    AVAlertNoteString(LocalizedString::Lookup(QStringLiteral("js_doc_scripts_cut")));
}

QString YuGetPDTextSelectString(DVDoc doc, DDTextSelect selection)
{
  DDDoc pd = doc ? DVDocToImpl(doc)->pdDoc() : nullptr;
  if (!pd || !selection)
    return QString();
  QString text;
  // These live outside the frame so that the second frame can undo what the first got done before
  // an engine error: the word list only if it was acquired, the finder whenever it was created.
  DDWordFinder finder = nullptr;
  int32_t page = -1;
  bool acquired = false;
  CallInEngineFrame([&] {
    finder = DDDocCreateWordFinderUCS(pd, 0, 0, nullptr);
    page = DDTextSelectGetPage(selection);
    int32_t n = 0;
    DDWordFinderAcquireVisibleWordList(finder, page, nullptr, nullptr, nullptr, nullptr, &n);
    acquired = true;
    text = YuGetPDTextSelectString(finder, n, selection);
  });
  if (finder) {
    // Runs after the text has been copied out, because the words belong to the list. The list is
    // released before the finder that holds it.
    CallInEngineFrame([&] {
      if (acquired)
        DDWordFinderReleaseWordList(finder, page);
      DDWordFinderDestroy(finder);
    });
  }
  return text;
}

QString YuGetPDTextSelectString(DDWordFinder finder, int32_t n, DDTextSelect selection)
{
  QString text;
  if (!finder || !selection)
    return text;
  // A word is at most 255 units: its bytes and types fit on the stack.
  char units[2 * 256 + 2];
  uint8_t types[2 * 256 + 2];
  QChar chars[256];
  CallInEngineFrame([&] {
    for (int32_t r = 0; r < DDTextSelectGetRangeCount(selection); ++r) {
      _t_DDTextRange range{};
      DDTextSelectGetRange(selection, r, &range);
      // Range ends are held to the n words of the list: with n = 10, a range 8..12 becomes 8..10
      // and the loop reads words 8 and 9.
      const int32_t last = std::min(range.end, n);
      if (range.start > last || range.start == n)
        continue;
      for (int32_t i = std::max(range.start, 0); i <= last && i < n; ++i) {
        DDWord word = DDWordFinderGetNthWord(finder, i);
        if (!word)
          break;
        const int32_t length = DDWordGetLength(word);
        // Offsets come from the selection: held to the word's length.
        int32_t s = i == range.start ? std::clamp(range.ofsStart, 0, length) : 0;
        // An ofsEnd of 255 means up to the word's end, as for the words before the last. From
        // offset 2 of "Hello" to offset 3 of the next word "World" gives "llo" and "Wor".
        int32_t e =
            i == range.end && range.ofsEnd != 255 ? std::clamp(range.ofsEnd, 0, length) : length;
        // A word of which nothing is selected adds no space or line end either.
        if (s >= e)
          continue;
        const uint16_t attr = DDWordGetAttr(word);
        // Two bytes a unit and two spare: 255 units give 512, within the 514 of units and types.
        const int32_t size = length * 2 + 2;
        // A whole word is read without its soft hyphens. For a part, the offsets count in the full
        // text, so that is read instead and ignorable characters are skipped one by one.
        if (s == 0 && e == length) {
          DDWordGetStringExcludeSoftHyphen(word, units, size);
          // Halved from bytes to units, and held to length so that the copy stays inside chars.
          const int32_t kept = std::min(DDWordGetLengthExcludeSoftHyphen(word) / 2, length);
          // The high byte comes first: 0x20 0x19 gives U+2019. The uint8_t casts keep bytes from
          // 0x80 up from being sign-extended.
          for (int32_t c = 0; c < kept; ++c)
            chars[c] = QChar(char16_t((uint8_t(units[2 * c]) << 8) | uint8_t(units[2 * c + 1])));
          text.append(chars, kept);
        } else {
          DDWordGetString(word, units, size);
          std::fill_n(types, size, uint8_t(0));
          DDWordGetCharacterTypes(word, types, size);
          for (int32_t c = s; c < e; ++c) {
            // types is indexed by byte like units, so character c is looked up at 2 * c.
            if ((attr & DD_WORD_HAS_IGNORABLE) && (types[2 * c] & DD_CHAR_TYPE_IGNORE))
              continue;
            text += QChar(char16_t((uint8_t(units[2 * c]) << 8) | uint8_t(units[2 * c + 1])));
          }
        }
        // A separator follows only when the selection reaches the word's end, and the end of a
        // line takes the place of a space.
        if (e == length) {
          if (attr & DD_WORD_LAST_OF_LINE)
            text += QStringLiteral("\r\n");
          else if (attr & DD_WORD_SPACE_AFTER)
            text += QLatin1Char(' ');
        }
      }
    }
  });
  return text;
}

int16_t YuPDDocDeletePages(DDDoc doc, int32_t first, int32_t last)
{
  if (!doc)
    return 0;
  // An engine error is reported to the user and gives 0; a null doc gives 0 without a message.
  if (CallInEngineFrame([&] { DDDocDeletePages(doc, first, last, nullptr, nullptr); }))
    return 1;
  YuShowErrorMessage();
  return 0;
}
