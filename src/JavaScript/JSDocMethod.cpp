/*
 * Carries out the steps the "Doc" methods have in common, from reading a script call's arguments
 * to building its result. Args hides whether the values came by name or by position, and Preamble
 * builds on it to find the document and ask the viewer for permission. Page and PageCount turn
 * engine failures into a null page or a count of 0, which callers test instead of handling errors
 * themselves. The fixed conversions, the range check and the text and array helpers keep no state
 * between calls.
 */
#include "JavaScript/JSDocMethod.h"

#include "Common/EngineFrame.h"
#include "Common/TString.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocPerm.h"
#include "History/DVUndo.h"
#include "JavaScript/JSCommon.h"
#include "JavaScript/JSDocSupport.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <iterator>

namespace JSDocMethod {

namespace {

constexpr int32_t kTypeObject = 0;
constexpr int32_t kTypeUndefined = 6;

const ESHFTView& es()
{
  return *JSEngine();
}

// Flat lists in which each two strings form one pair, so their sizes count strings: kBC has four
// strings and two pairs.
const char* const kBC[] = {"Batch", "Exec", "Console", "Exec"};
const char* const kBCM[] = {"Batch", "Exec", "Console", "Exec", "Menu", "Exec"};
const char* const kBCA[] = {"Batch", "Exec", "Console", "Exec", "App", "Init"};
const char* const kBCAM[] = {"Batch", "Exec", "Console", "Exec", "App", "Init", "Menu", "Exec"};

} // namespace

bool Args::read(ESContext cx, int32_t argc, ESValue* argv, std::initializer_list<const char*> names)
{
  cx_ = cx;
  if (argc == 1 && es().typeTest(argv[0], kTypeObject)) {
    const ESObject object = es().valueToObject(cx, argv[0]);
    if (!object)
      return false;
    // values_ points into named_ from here on, which is why Args cannot be copied. size_ covers
    // all the names while count_ holds only those present: for nPage and oCoords with only oCoords
    // given, size_ is 2 and count_ is 1.
    named_.assign(names.size(), 0);
    values_ = named_.data();
    size_ = int32_t(named_.size());
    // The names lie in one array already: no copy of them per call.
    count_ = names.size() == 0 ? 0
                               : JSDoc::GetArgument(cx, object, names.begin(),
                                                    int32_t(names.size()), named_.data());
    return true;
  }
  values_ = argv;
  size_ = argc > 0 ? argc : 0;
  count_ = size_;
  return true;
}

ESValue Args::at(int32_t i) const
{
  // Tested against size_ and not count_, so a named argument that follows a missing one can still
  // be reached.
  if (i >= 0 && i < size_)
    return values_[i];
  return ESValue(es().emptyValue(cx_));
}

bool Args::isUndefined(int32_t i) const
{
  return es().typeTest(at(i), kTypeUndefined) != 0;
}

std::optional<int32_t> Args::toInt(int32_t i) const
{
  int32_t out = 0;
  if (!es().valueToInt(cx_, at(i), &out))
    return std::nullopt;
  return out;
}

std::optional<double> Args::toNumber(int32_t i) const
{
  double out = 0;
  if (!es().valueToNumber(cx_, at(i), &out))
    return std::nullopt;
  return out;
}

std::optional<bool> Args::toBool(int32_t i) const
{
  int16_t out = 0;
  if (!es().valueToBool(cx_, at(i), &out))
    return std::nullopt;
  return out != 0;
}

std::optional<std::string> Args::toText(int32_t i) const
{
  DUText text = es().valueToText(cx_, at(i));
  if (!text)
    return std::nullopt;
  // The characters are copied into the string before the text object is destroyed.
  std::string out = ASTextGetTString(text);
  DUTextDestroy(text);
  return out;
}

ESObject Args::toObject(int32_t i) const
{
  return es().valueToObject(cx_, at(i));
}

DDDoc Preamble(ESContext cx, ESObject object, int32_t argc, ESValue* argv,
               std::initializer_list<const char*> names, Args& args,
               std::optional<Permission> permission)
{
  if (!args.read(cx, argc, argv, names))
    return nullptr;
  DDDoc doc = JSDocOf(cx, object);
  // Permission comes last, so a call with no document does not put a request to the viewer.
  if (!doc || (permission && !PermRequest(doc, permission->what, permission->operation)))
    return nullptr;
  return doc;
}

bool CheckPrivileged(ESContext cx, ESObject object, Privileged list)
{
  switch (list) {
  case Privileged::BC:
    return JSDoc::EventCheck(cx, object, kBC, int32_t(std::size(kBC)));
  case Privileged::BCM:
    return JSDoc::EventCheck(cx, object, kBCM, int32_t(std::size(kBCM)));
  case Privileged::BCA:
    return JSDoc::EventCheck(cx, object, kBCA, int32_t(std::size(kBCA)));
  case Privileged::BCAM:
    return JSDoc::EventCheck(cx, object, kBCAM, int32_t(std::size(kBCAM)));
  }
  return false;
}

bool PermRequest(DDDoc doc, int32_t object, int32_t operation)
{
  DVDoc viewer = DVDocFromDDDoc(doc);
  return viewer && DVDocPermRequest(viewer, object, operation);
}

int32_t PageCount(DDDoc doc)
{
  // n keeps its 0 if the engine fails, and the callers' range checks then refuse every page.
  int32_t n = 0;
  CallInEngineFrame([&] { n = DDDocGetNumPages(doc); });
  return n;
}

bool StandardPageRange(const Args& args, int32_t n, int32_t* start, int32_t* end, int32_t first)
{
  *start = 0;
  *end = n - 1;
  // For ten pages, no arguments give 0 to 9, a lone 3 gives 3 to 3, and 3 with 7 gives 3 to 7. An
  // unreadable start becomes 0 and an unreadable end becomes 9. An end before the start is
  // accepted, so loops over the range then run zero times.
  if (args.count() >= first + 1) {
    *start = args.toInt(first).value_or(0);
    if (args.count() == first + 1)
      *end = *start;
  }
  if (*start < 0 || *start >= n)
    return false;
  if (args.count() >= first + 2)
    *end = args.toInt(first + 1).value_or(n - 1);
  return *end >= 0 && *end < n;
}

DUFixed IntToFixed(int32_t x)
{
  // The integer goes into the upper 16 bits: 5 becomes 0x50000. From 32768 up the result stays at
  // 0x7fffffff, and below -32767 at 0x80000000. The shift is done unsigned so that negative values
  // keep their bit pattern.
  if (x < -0x7fff)
    return DUFixed(int32_t(0x80000000u));
  if (x >= 0x8000)
    return DUFixed(0x7fffffff);
  return DUFixed(int32_t(uint32_t(x) << 16));
}

int32_t FixedToInt(DUFixed f)
{
  // Adding half a unit rounds to the nearest integer, halves upward: 0x18000 (1.5) gives 2 and
  // -1.5 gives -1. The 64-bit sum cannot overflow near the top of the range.
  return int32_t((int64_t(f) + 0x8000) >> 16);
}

void ClearUndos(DDDoc doc)
{
  if (DVDoc viewer = DVDocFromDDDoc(doc))
    DVDocClearUndos(viewer);
}

Page::Page(DDDoc doc, int32_t index)
{
  // On failure page_ stays null, so callers must test get() before use; the destructor then
  // releases nothing.
  CallInEngineFrame([&] { page_ = DDDocAcquirePage(doc, index); });
}

Page::~Page()
{
  if (page_)
    CallInEngineFrame([&] { DDPageRelease(page_); });
}

const void* PrivateOfClass(ESContext cx, ESObject object, const char* className)
{
  // The class is compared before the private data is read, and an engine table without objectClass
  // counts as no match.
  if (!object || !es().objectClass || es().objectClass(cx, object) != DUAtomFromString(className))
    return nullptr;
  return es().getPrivate(cx, object);
}

std::optional<std::string> PDFText(ESContext cx, const Args& args, int32_t i)
{
  return JSValueToPDFText(cx, args.at(i));
}

ESValue NumberArray(ESContext cx, const std::vector<double>& numbers)
{
  std::vector<ESValue> values;
  values.reserve(numbers.size());
  for (double d : numbers)
    values.push_back(es().numberValue(cx, d));
  return es().newArray(cx, int32_t(values.size()), values.data());
}

} // namespace JSDocMethod
