// Cabinets: order, typed values, ownership, deep copies, munge modes,
// enumeration.
#include <folvane/folvane.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Runs f and hands back the code of the EngineError it raises, so a test can compare a raise with
// EXPECT_EQ. 0 means f returned normally; an exception of another type passes through and fails
// the test.
DUErrorCode raisedBy(auto&& f)
{
  try {
    f();
  } catch (const folvane::EngineError& e) {
    return e.code();
  }
  return 0;
}

// Lets a unique_ptr own a cabinet. A raise from here would escape a destructor and end the
// program, so Cab must hold only top-level cabinets, not one that another cabinet has taken over.
struct CabDeleter {
  void operator()(_t_DUCabRec* c) const { DUCabDestroy(c); }
};
using Cab = std::unique_ptr<_t_DUCabRec, CabDeleter>;

// "key:type" in enumeration order.
std::string listing(DUCab cab)
{
  std::string out;
  // The callback captures nothing, because it has to convert to a plain function pointer; the
  // output string reaches it through the data argument instead.
  DUCabEnum(
      cab,
      [](DUCab, const char* key, int32_t type, void* data) -> DUBool {
        auto* s = static_cast<std::string*>(data);
        *s += (s->empty() ? "" : " ") + std::string(key) + ":" + std::to_string(type);
        // A nonzero answer keeps the enumeration going, so the listing covers the whole cabinet.
        return 1;
      },
      &out);
  return out;
}

// Global because the destroy procedure receives only the pointee and has no room for a counter. A
// test that uses it must reset it first.
int gDestroyed = 0;
void countDestroy(void*)
{
  ++gDestroyed;
}

TEST(DuCabinet, KeepsInsertionOrderAndReplacingKeepsThePosition)
{
  const Cab c(DUCabNew());
  DUCabPutInt(c.get(), "b", 1);
  DUCabPutString(c.get(), "a", "x");
  DUCabPutBool(c.get(), "c", 7);
  DUCabPutDouble(c.get(), "b", 2.5); // replaced in place, new type
  // "b" went in first as an integer (type 1) and became a double (type 5) without moving behind
  // "a" and "c".
  EXPECT_EQ(listing(c.get()), "b:5 a:6 c:2");
  DUCabRemove(c.get(), "a");
  // Removing a key that is not there does nothing; a raise here would fail the test.
  DUCabRemove(c.get(), "absent");
  // A removed key leaves no trace of its old position: put again, "a" lands at the end, after "c".
  DUCabPutAtom(c.get(), "a", DUAtomFromString("Atom"));
  EXPECT_EQ(listing(c.get()), "b:5 c:2 a:3");
  EXPECT_EQ(DUCabNumKeys(c.get()), 3);
  EXPECT_TRUE(DUCabKnown(c.get(), "c"));
  EXPECT_FALSE(DUCabKnown(c.get(), "zz"));
}

TEST(DuCabinet, TypedGetsAnswerTheDefaultForAbsentOrOtherTypes)
{
  const Cab c(DUCabNew());
  DUCabPutInt(c.get(), "int", -4);
  // Any nonzero boolean reads back as 1, so the 9 stored here does not survive as 9.
  DUCabPutBool(c.get(), "bool", 9);
  DUCabPutAtom(c.get(), "atom", 42);
  DUCabPutDouble(c.get(), "double", 0.25);
  DUCabPutString(c.get(), "string", "caf\xC3\xA9");
  EXPECT_EQ(DUCabGetInt(c.get(), "int", 0), -4);
  EXPECT_EQ(DUCabGetBool(c.get(), "bool", 0), 1);
  EXPECT_EQ(DUCabGetAtom(c.get(), "atom", 0), 42u);
  EXPECT_EQ(DUCabGetDouble(c.get(), "double", 0), 0.25);
  EXPECT_EQ(DUCabGetDouble(c.get(), "int", 0), -4.0); // integers read as doubles
  EXPECT_STREQ(DUCabGetString(c.get(), "string"), "caf\xC3\xA9");
  EXPECT_EQ(DUCabGetInt(c.get(), "string", 17), 17);
  EXPECT_EQ(DUCabGetInt(c.get(), "absent", 17), 17);
  EXPECT_EQ(DUCabGetBool(c.get(), "int", 1), 1);
  // These getters take no default, so a value of another type is answered with null.
  EXPECT_EQ(DUCabGetString(c.get(), "int"), nullptr);
  EXPECT_EQ(DUCabGetText(c.get(), "int"), nullptr);
  EXPECT_EQ(DUCabGetCab(c.get(), "int"), nullptr);
  // A null key or a null cabinet raises on a put, whereas destroying a null cabinet is accepted.
  EXPECT_EQ(raisedBy([&] { DUCabPutInt(c.get(), nullptr, 1); }), DU_ERR_BAD_PARAMETER);
  EXPECT_EQ(raisedBy([] { DUCabPutInt(nullptr, "k", 1); }), DU_ERR_BAD_PARAMETER);
  DUCabDestroy(nullptr);
}

TEST(DuCabinet, PointerValuesCarryTypeNamesAndDestroyProcedures)
{
  int a = 0, b = 0;
  gDestroyed = 0;
  {
    const Cab c(DUCabNew());
    DUCabPutPointer(c.get(), "doc", "DDDoc", &a, countDestroy);
    // The type name is part of the lookup: the pointer comes back only under the name it was
    // stored with, and another name gives null.
    EXPECT_EQ(DUCabGetPointer(c.get(), "doc", "DDDoc"), &a);
    EXPECT_EQ(DUCabGetPointer(c.get(), "doc", "DVDoc"), nullptr);
    // Running the procedure here would leave the cabinet holding a pointee that had just been
    // destroyed.
    DUCabPutPointer(c.get(), "doc", "DDDoc", &a, countDestroy); // same pointee: not destroyed
    EXPECT_EQ(gDestroyed, 0);
    DUCabPutPointer(c.get(), "doc", "DVDoc", &b, countDestroy); // replaced
    EXPECT_EQ(gDestroyed, 1);
    DUCabPutPointer(c.get(), "plain", "DVDoc", &a, nullptr);
    {
      const Cab copy(DUCabNew());
      DUCabCopy(c.get(), copy.get());
      EXPECT_EQ(DUCabGetPointer(copy.get(), "doc", "DVDoc"), &b);
    } // the copy does not own the pointee
    EXPECT_EQ(gDestroyed, 1);
    // Removal runs the procedure for &b, taking the count from 1 to 2. "plain" has no procedure
    // and adds nothing later, so "again" alone brings it to 3 when the scope ends.
    DUCabRemove(c.get(), "doc");
    EXPECT_EQ(gDestroyed, 2);
    DUCabPutPointer(c.get(), "again", "X", &a, countDestroy);
  }
  EXPECT_EQ(gDestroyed, 3); // destroyed with the cabinet
}

TEST(DuCabinet, TextsAndSubCabinetsAreTakenOverAndCopiedDeeply)
{
  const Cab c(DUCabNew());
  DUText t = DUTextFromEncoded("first", DU_HOST_UTF8);
  // From here the cabinet owns t. The local pointer stays usable as a borrowed one while the entry
  // lives, but must not be destroyed.
  DUCabPutText(c.get(), "text", t);
  EXPECT_EQ(DUCabGetText(c.get(), "text"), t);
  EXPECT_EQ(raisedBy([&] { DUTextDestroy(t); }), DU_ERR_BAD_PARAMETER); // the cabinet owns it
  const Cab other(DUCabNew());
  // A second owner is refused, since both cabinets would otherwise destroy the same text.
  EXPECT_EQ(raisedBy([&] { DUCabPutText(other.get(), "t", t); }), DU_ERR_BAD_PARAMETER);

  DUCab sub = DUCabNew();
  DUCabPutInt(sub, "n", 1);
  DUCabPutCab(c.get(), "sub", sub);
  EXPECT_EQ(DUCabGetCab(c.get(), "sub"), sub);
  EXPECT_EQ(raisedBy([&] { DUCabDestroy(sub); }), DU_ERR_BAD_PARAMETER);
  // c already contains sub, so this would close a ring in which each cabinet owns the other;
  // putting sub into itself is the shortest such ring.
  EXPECT_EQ(raisedBy([&] { DUCabPutCab(sub, "loop", c.get()); }), DU_ERR_BAD_PARAMETER);
  EXPECT_EQ(raisedBy([&] { DUCabPutCab(sub, "self", sub); }), DU_ERR_BAD_PARAMETER);

  const Cab copy(DUCabNew());
  DUCabCopy(c.get(), copy.get());
  // Changes the originals through the borrowed pointers after the copy was made. Had the copy
  // shared them, it would now show "changed" and 2 rather than "first" and 1.
  DUTextSetSizedUnicode(t, "changed", DU_UTF8, 7);
  DUCabPutInt(sub, "n", 2);
  EXPECT_STREQ(DUTextGetEncoded(DUCabGetText(copy.get(), "text"), DU_HOST_UTF8), "first");
  EXPECT_NE(DUCabGetCab(copy.get(), "sub"), sub);
  EXPECT_EQ(DUCabGetInt(DUCabGetCab(copy.get(), "sub"), "n", 0), 1);

  // A cabinet merged from inside itself: copies are made before anything is replaced.
  DUCabPutCab(sub, "sub", DUCabNew());
  // The source lies inside the destination, and its own "sub" entry replaces the entry that holds
  // it. The local sub must not be used after this call.
  DUCabMunge(c.get(), sub, 4);
  EXPECT_EQ(DUCabGetInt(c.get(), "n", 0), 2);
  EXPECT_EQ(listing(c.get()), "text:7 sub:9 n:1");
}

TEST(DuCabinet, MungeModes)
{
  const struct {
    int32_t mode;
    const char* result;
  } cases[] = {
      {4, "a=1 b=20 c=30"}, // copy every key
      {5, "a=1 b=2 c=30"},  // only keys absent from dst
      {6, "a=1 b=20"},      // only keys present in both
  };
  for (const auto& c : cases) {
    const Cab dst(DUCabNew()), src(DUCabNew());
    DUCabPutInt(dst.get(), "a", 1);
    DUCabPutInt(dst.get(), "b", 2);
    DUCabPutInt(src.get(), "b", 20);
    DUCabPutInt(src.get(), "c", 30);
    DUCabMunge(dst.get(), src.get(), c.mode);
    std::string out;
    // Asks for the keys in a fixed order, so the result string does not depend on where the merge
    // placed a new key.
    for (const char* k : {"a", "b", "c"})
      if (DUCabKnown(dst.get(), k))
        out += (out.empty() ? "" : " ") + std::string(k) + "=" + std::to_string(DUCabGetInt(dst.get(), k, 0));
    EXPECT_EQ(out, c.result) << "mode " << c.mode;
    EXPECT_EQ(listing(src.get()), "b:1 c:1"); // src unchanged
  }
  const Cab a(DUCabNew()), b(DUCabNew());
  // 3 and 7 are the values just outside the accepted range of 4 to 6.
  for (const int32_t bad : {0, 3, 7})
    EXPECT_EQ(raisedBy([&] { DUCabMunge(a.get(), b.get(), bad); }), DU_ERR_BAD_PARAMETER) << bad;
}

TEST(DuCabinet, EnumerationStopsOnFalseAndARaisePropagates)
{
  const Cab c(DUCabNew());
  for (const char* k : {"one", "two", "three"})
    DUCabPutInt(c.get(), k, 0);
  std::vector<std::string> seen;
  DUCabEnum(
      c.get(),
      [](DUCab, const char* key, int32_t, void* data) -> DUBool {
        static_cast<std::vector<std::string>*>(data)->push_back(key);
        // The key is recorded before the answer is given, so "two" still appears in seen and only
        // "three" is never visited.
        return std::string(key) != "two";
      },
      &seen);
  EXPECT_EQ(seen, (std::vector<std::string>{"one", "two"}));

  const DUErrorCode code = raisedBy([&] {
    DUCabEnum(
        c.get(),
        [](DUCab cab, const char* key, int32_t, void*) -> DUBool {
          DUCabRemove(cab, "three"); // removed keys are skipped
          if (std::string(key) == "two")
            DURaise(0x1234);
          return 1;
        },
        nullptr);
  });
  EXPECT_EQ(code, 0x1234);
  // The raise left through DUCabEnum on the second call, yet the cabinet stays usable and the
  // removal made by the first call holds.
  EXPECT_EQ(listing(c.get()), "one:1 two:1");
}

} // namespace
