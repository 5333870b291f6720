// What every "Doc" method shares: its arguments read by name or by
// position, the privileged event lists, the permission requests, the
// standard page range and the integer/fixed conversions.
#pragma once

#include "JavaScript/ESHFT.h"

#include <folvane/types.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace JSDocMethod {

// The arguments of one call. One object argument is read by the method's
// names (the count is then how many names were present); anything else is
// taken by position in the same order.
class Args {
public:
  Args() = default;
  Args(const Args&) = delete;
  Args& operator=(const Args&) = delete;

  // False when a single object argument cannot be read as an object.
  // Positional arguments are read in place: argv must outlive this.
  bool read(ESContext cx, int32_t argc, ESValue* argv, std::initializer_list<const char*> names);

  int32_t count() const { return count_; }
  // The empty value past the end.
  ESValue at(int32_t i) const;
  // Type code 6: undefined.
  bool isUndefined(int32_t i) const;

  std::optional<int32_t> toInt(int32_t i) const;
  std::optional<double> toNumber(int32_t i) const;
  std::optional<bool> toBool(int32_t i) const;
  // UTF-8 of the value's text; none when it has no text.
  std::optional<std::string> toText(int32_t i) const;
  ESObject toObject(int32_t i) const;

private:
  ESContext cx_ = nullptr;
  const ESValue* values_ = nullptr;
  int32_t size_ = 0;
  std::vector<ESValue> named_;
  int32_t count_ = 0;
};

// The preamble of a method: its arguments read, then its document and,
// for a method that asks one, the permission (what, operation). Null when
// any of them fails.
struct Permission {
  int32_t what;
  int32_t operation;
};
DDDoc Preamble(ESContext cx, ESObject object, int32_t argc, ESValue* argv,
               std::initializer_list<const char*> names, Args& args,
               std::optional<Permission> permission = std::nullopt);

enum class Privileged { BC, BCM, BCA, BCAM };
// Whether the document's current event is one of the list's pairs.
bool CheckPrivileged(ESContext cx, ESObject object, Privileged list);
// The viewer's answer; no viewer document is a refusal.
bool PermRequest(DDDoc doc, int32_t object, int32_t operation);

// 0 when the engine fails.
int32_t PageCount(DDDoc doc);

// The standard range over n pages, its start the argument at first: false
// when start or end falls outside.
bool StandardPageRange(const Args& args, int32_t n, int32_t* start, int32_t* end,
                       int32_t first = 0);

// Saturating at the fixed range's ends.
DUFixed IntToFixed(int32_t x);
int32_t FixedToInt(DUFixed f);

// After a structural change older page records would undo onto the wrong
// page: the page commands clear the list as well.
void ClearUndos(DDDoc doc);

// One page held for the length of a call; null when it cannot be had.
class Page {
public:
  Page(DDDoc doc, int32_t index);
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;
  ~Page();
  DDPage get() const { return page_; }

private:
  DDPage page_ = nullptr;
};

// The private data of an object passed in, only when the object is of the
// class: any other object's first word is no handle of ours.
const void* PrivateOfClass(ESContext cx, ESObject object, const char* className);

// The PDF text bytes of argument i; none when it has no text.
std::optional<std::string> PDFText(ESContext cx, const Args& args, int32_t i);

// Array helpers for results.
ESValue NumberArray(ESContext cx, const std::vector<double>& numbers);

} // namespace JSDocMethod
