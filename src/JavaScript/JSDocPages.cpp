/*
 * Lets document scripts add, insert, replace, delete and move pages by turning script arguments
 * into checked page numbers and handing them to the engine. A method reads its named arguments,
 * finds the document behind the script object, and checks permission and page bounds before it
 * changes anything. Insert and Replace run through bringPages, which opens a second document and
 * holds it in SourceDoc until the copy is over. Calls that change the document run inside
 * CallInEngineFrame, whose false answer makes the method return 0, and a successful change is
 * followed by ClearUndos. Page numbers count from 0.
 */
#include "JavaScript/JSDocPages.h"

#include "Common/CanonicalPath.h"
#include "Common/EngineFrame.h"
#include "Common/PathUtil.h"
#include "JavaScript/JSCommon.h"
#include "JavaScript/JSDocMethod.h"
#include "JavaScript/JSDocSupport.h"
#include "JavaScript/JSFileUtil.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <QString>

#include <strings.h>

#include <string>

namespace JSDocPages {

namespace {

using JSDocMethod::Args;
using JSDocMethod::Privileged;

// A page a little over A4's 210 × 297 mm.
constexpr double kDefaultWidth = 595.2756;
constexpr double kDefaultHeight = 841.8898;
// The page sizes a new document accepts, in points.
constexpr double kMinPageSize = 1;
// 14400 points at 72 to the inch is 200 inches.
constexpr double kMaxPageSize = 14400;
constexpr uint32_t kDeleteFlags = 0x11001011;

// Another document opened for its pages; closed on every path.
class SourceDoc {
public:
  // Takes over the document, which may be null. Copying is deleted because two holders would close
  // the same document twice.
  explicit SourceDoc(DDDoc doc) : doc_(doc) {}
  SourceDoc(const SourceDoc&) = delete;
  SourceDoc& operator=(const SourceDoc&) = delete;
  ~SourceDoc()
  {
    if (doc_)
      CallInEngineFrame([&] { DDDocClose(doc_); });
  }
  DDDoc get() const { return doc_; }

private:
  DDDoc doc_;
};

// Tries a direct open first and falls back to the open dialog when that gives no document. The
// caller owns the result, which is null when both ways fail.
DDDoc openSource(const std::string& path)
{
  DDDoc doc = nullptr;
  CallInEngineFrame([&] {
    DUPathName name = ASPathNameFromTString(path.c_str());
    DDDoc opened = nullptr;
    // The inner frame catches a failed open, so the path name is still released on the next line.
    // With a single frame, a failure would skip the release.
    CallInEngineFrame([&] { opened = DDDocOpen(name, nullptr, nullptr, 0); });
    DUFileSysReleasePath(nullptr, name);
    doc = opened;
  });
  return doc ? doc : sandBox_PDDocOpen(path.c_str());
}

// A cheap comparison that ignores case comes first, so "/a/X.pdf" and "/a/x.pdf" count as the same
// file whatever the file system says. Only names that differ in more than case go to the path
// comparison.
bool sameFile(const std::string& a, const std::string& b)
{
  if (a.size() == b.size() && strcasecmp(a.c_str(), b.c_str()) == 0)
    return true;
  return YuIsSamePath(QString::fromStdString(a), QString::fromStdString(b));
}

// Source pages: all, or from nStart (args[2]) to nEnd (args[3]).
bool sourceRange(const Args& args, int32_t m, int32_t* first, int32_t* last)
{
  *first = 0;
  *last = m - 1;
  if (args.count() >= 3) {
    *first = args.toInt(2).value_or(0);
    if (args.count() == 3)
      *last = *first;
  }
  if (*first < 0 || *first >= m)
    return false;
  if (args.count() >= 4)
    *last = args.toInt(3).value_or(m - 1);
  return *last >= 0 && *last < m;
}

enum class Bring { Insert, Replace };

// Shared body of InsertPages and ReplacePages. The cheap refusals (privilege, permission, target
// page, path) come before the source is opened, because opening may bring up a dialog.
bool bringPages(ESContext cx, ESObject object, int32_t argc, ESValue* argv, Bring bring)
{
  if (!JSDocMethod::CheckPrivileged(cx, object, Privileged::BCM))
    return false;
  Args args;
  if (!args.read(cx, argc, argv, {"nPage", "cPath", "nStart", "nEnd"}))
    return false;
  DDDoc doc = JSDocOf(cx, object);
  if (!doc)
    return false;
  if (bring == Bring::Insert ? !JSDocMethod::PermRequest(doc, 2, 16)
                             : !JSDocMethod::PermRequest(doc, 1, 4))
    return false;
  if (args.count() < 2)
    return false;
  const int32_t n = JSDocMethod::PageCount(doc);
  // Insert places pages after the target, so -1 means before the first page. Replace needs an
  // existing page and starts at 0. The same value stands in for an nPage that cannot be read.
  const int32_t lowest = bring == Bring::Insert ? -1 : 0;
  const int32_t target = args.toInt(0).value_or(lowest);
  if (target < lowest || target >= n)
    return false;
  std::optional<std::string> path = args.toText(1);
  if (!path)
    return false;
  const std::string own = PDDocGetPathName(doc);
  // A relative path is taken from the folder of the open document: with "/docs/a.pdf" open,
  // "b.pdf" becomes "/docs/b.pdf". This has to precede the existence check, which would otherwise
  // look in the wrong place.
  if (bring == Bring::Insert && MAC_PathIsRelative(path->c_str()))
    *path = own.substr(0, own.rfind('/')) + "/" + *path;
  if (bring == Bring::Insert && !PathFileExists(path->c_str()))
    return false;
  // The engine answers the open document itself for its own path: its
  // pages would be copied into themselves and the close would end it.
  if (sameFile(*path, own))
    return false;
  const SourceDoc source(openSource(*path));
  // The path comparison above judged only the requested name. The fallback dialog lets the user
  // pick a different file, so the opened document itself is compared too.
  if (!source.get() || source.get() == doc)
    return false;
  // Refusals inside the frame leave the lambda normally, so the frame still reports success. This
  // flag carries them out, and an engine failure sets it as well.
  bool ok = true;
  int32_t first = 0;
  int32_t last = 0;
  if (!CallInEngineFrame([&] {
        if (bring == Bring::Insert && DDDocIsXFA(source.get())) {
          ok = false;
          return;
        }
        if (!sourceRange(args, DDDocGetNumPages(source.get()), &first, &last)) {
          ok = false;
          return;
        }
        // The engine takes a first page and a number of pages, while sourceRange gives inclusive
        // ends: 2..4 becomes 3 pages.
        if (bring == Bring::Insert)
          DDDocInsertPages(doc, target, source.get(), first, last - first + 1, 0, nullptr, nullptr,
                           nullptr, nullptr);
        else
          DDDocReplacePages(doc, target, source.get(), first, last - first + 1, 0, nullptr, nullptr,
                            nullptr, nullptr);
      }))
    ok = false;
  // Undo steps are dropped only after pages really changed; a refused call leaves them in place.
  if (ok)
    JSDocMethod::ClearUndos(doc);
  return ok;
}

} // namespace

bool AllPagesSpawned(DDDoc doc, int32_t first, int32_t last)
{
  bool all = true;
  CallInEngineFrame([&] {
    for (int32_t i = first; i <= last; ++i) {
      DDPage page = DDDocAcquirePage(doc, i);
      const DabObj dict = DDPageGetDabObj(page);
      const bool spawned = DabDictKnown(dict, DUAtomFromString("TemplateInstantiated"));
      // The page is released before the result is looked at, so the early return for a page
      // without the mark does not keep it acquired.
      DDPageRelease(page);
      if (!spawned) {
        all = false;
        return;
      }
    }
  });
  return all;
}

JS_DOC_METHOD(NewPageExecute)
{
  (void)result;
  if (!JSDocMethod::CheckPrivileged(cx, object, Privileged::BCM))
    return 0;
  Args args;
  if (!args.read(cx, argc, argv, {"nPage", "nWidth", "nHeight"}))
    return 0;
  DDDoc doc = JSDocOf(cx, object);
  if (!doc || !JSDocMethod::PermRequest(doc, 2, 2))
    return 0;
  const int32_t n = JSDocMethod::PageCount(doc);
  // Without nPage the last page is the reference. An empty document gives -1 here and is refused
  // by the range check below.
  int32_t page = n - 1;
  if (args.count() >= 1)
    page = args.toInt(0).value_or(n - 1);
  if (page < 0 || page >= n)
    return 0;
  double width = kDefaultWidth;
  double height = kDefaultHeight;
  if (args.count() >= 2)
    width = args.toNumber(1).value_or(kDefaultWidth);
  if (args.count() >= 3)
    height = args.toNumber(2).value_or(kDefaultHeight);
  // The sizes a new document accepts: beyond them the page cannot be shown.
  for (double size : {width, height}) {
    // Written as a negated range test so that NaN is refused too: each comparison with NaN is
    // false, whereas testing for too small or too large would let it through.
    if (!(size >= kMinPageSize && size <= kMaxPageSize))
      return 0;
  }
  const _t_DUFixedRect box{0, 0, FloatToDUFixed(width), FloatToDUFixed(height)};
  // Page 0 puts the new page in front.
  const int32_t after = page == 0 ? -1 : page;
  // The created page comes back acquired. Only its place in the document matters here, so it is
  // released at once.
  if (!CallInEngineFrame([&] { DDPageRelease(DDDocCreatePage(doc, after, &box)); }))
    return 0;
  JSDocMethod::ClearUndos(doc);
  return 1;
}

JS_DOC_METHOD(InsertPagesExecute)
{
  (void)result;
  return bringPages(cx, object, argc, argv, Bring::Insert) ? 1 : 0;
}

JS_DOC_METHOD(ReplacePagesExecute)
{
  (void)result;
  return bringPages(cx, object, argc, argv, Bring::Replace) ? 1 : 0;
}

JS_DOC_METHOD(ExtractPagesExecute)
{
  (void)result;
  if (!JSDocMethod::CheckPrivileged(cx, object, Privileged::BCM))
    return 0;
  Args args;
  if (!args.read(cx, argc, argv, {"nStart", "nEnd", "cPath"}))
    return 0;
  DDDoc doc = JSDocOf(cx, object);
  if (!doc || !JSDocMethod::PermRequest(doc, 1, 9))
    return 0;
  int32_t start = 0;
  int32_t end = 0;
  if (!JSDocMethod::StandardPageRange(args, JSDocMethod::PageCount(doc), &start, &end))
    return 0;
  if (args.count() == 3)
    (void)args.toText(2);
  return 1;
}

JS_DOC_METHOD(DeletePagesExecute)
{
  (void)result;
  Args args;
  if (!args.read(cx, argc, argv, {"nStart", "nEnd"}))
    return 0;
  DDDoc doc = JSDocOf(cx, object);
  if (!doc)
    return 0;
  const int32_t n = JSDocMethod::PageCount(doc);
  int32_t start = 0;
  int32_t end = 0;
  // Without arguments the range stays 0..0, the first page. With nStart alone, only that page is
  // deleted, and an nEnd that cannot be read also falls back to nStart.
  if (args.count() == 0) {
    if (n < 1)
      return 0;
  } else {
    start = args.isUndefined(0) ? 0 : args.toInt(0).value_or(0);
    if (start < 0 || start >= n)
      return 0;
    end = start;
    if (args.count() >= 2 && !args.isUndefined(1))
      end = args.toInt(1).value_or(start);
    if (end < 0 || end >= n)
      return 0;
  }
  // The only page of a document is never deleted: the call reports success, changes nothing and
  // asks for no permission.
  if (n == 1)
    return 1;
  // The permission asked for depends on the pages: a range made wholly from templates uses a
  // different request than one holding an ordinary page. The range must therefore be settled
  // first.
  const bool spawned = AllPagesSpawned(doc, start, end);
  if (!(spawned ? JSDocMethod::PermRequest(doc, 7, 12) : JSDocMethod::PermRequest(doc, 2, 3)))
    return 0;
  if (!CallInEngineFrame([&] {
        // The flags are set in the same frame as the deletion, so if setting them fails, no page
        // is deleted.
        DDDocSetFlags(doc, kDeleteFlags);
        DDDocDeletePages(doc, start, end, nullptr, nullptr);
      }))
    return 0;
  JSDocMethod::ClearUndos(doc);
  return 1;
}

JS_DOC_METHOD(MovePageExecute)
{
  (void)result;
  Args args;
  if (!args.read(cx, argc, argv, {"nPage", "nAfter"}))
    return 0;
  DDDoc doc = JSDocOf(cx, object);
  if (!doc || !JSDocMethod::PermRequest(doc, 1, 4))
    return 0;
  const int32_t n = JSDocMethod::PageCount(doc);
  int32_t page = 0;
  // By default the page goes behind the last one. In a document of 5 pages, a call without
  // arguments moves page 0 after page 4.
  int32_t after = n - 1;
  if (args.count() == 0) {
    if (n < 1)
      return 0;
  } else {
    page = args.toInt(0).value_or(0);
    if (page < 0 || page >= n)
      return 0;
    if (args.count() >= 2) {
      // An nAfter that cannot be read refuses the call, while an unreadable nPage falls back to
      // page 0.
      const std::optional<int32_t> value = args.toInt(1);
      if (!value)
        return 0;
      after = *value;
    }
  }
  // -1 is allowed here and means in front of the first page.
  if (after < -1 || after >= n)
    return 0;
  // The engine takes the destination before the page to move, the reverse of the script's argument
  // order.
  if (!CallInEngineFrame([&] { DDDocMovePage(doc, after, page); }))
    return 0;
  JSDocMethod::ClearUndos(doc);
  return 1;
}

} // namespace JSDocPages
