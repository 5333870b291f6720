// Atoms: interning, reverse lookup, bad arguments, concurrent interning.
#include <folvane/folvane.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// Only engine errors become a code. Any other exception passes through and fails the test, and 0
// means nothing was raised.
DUErrorCode raisedBy(auto&& f)
{
  try {
    f();
  } catch (const folvane::EngineError& e) {
    return e.code();
  }
  return 0;
}

TEST(DuAtoms, EqualBytesGiveEqualAtomsAndStableStrings)
{
  const DUAtom a = DUAtomFromString("du-atoms-Annot");
  // The text comes from a temporary that is gone after this line, so the atom must match by its
  // bytes and not by address.
  const DUAtom b = DUAtomFromString(std::string("du-atoms-Annot").c_str());
  const DUAtom lower = DUAtomFromString("du-atoms-annot");
  EXPECT_EQ(a, b);
  EXPECT_NE(a, lower); // case-sensitive
  const char* s = DUAtomGetString(a);
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s, "du-atoms-Annot");
  for (int i = 0; i < 2000; ++i) // growing the table must not move old strings
    DUAtomFromString(("du-atoms-grow-" + std::to_string(i)).c_str());
  // This compares addresses, not text: the pointer fetched before the 2,000 additions must still
  // be the one returned.
  EXPECT_EQ(DUAtomGetString(a), s);
}

TEST(DuAtoms, EmptyStringIsARealAtomAndReservedValuesAreNeverHandedOut)
{
  const DUAtom empty = DUAtomFromString("");
  EXPECT_NE(empty, 0u);
  EXPECT_NE(empty, DU_ATOM_NULL);
  ASSERT_NE(DUAtomGetString(empty), nullptr);
  EXPECT_STREQ(DUAtomGetString(empty), "");
  EXPECT_EQ(DUAtomGetString(0), nullptr);
  EXPECT_EQ(DUAtomGetString(DU_ATOM_NULL), nullptr);
  EXPECT_EQ(DUAtomGetString(0xFFFFFF00u), nullptr); // never handed out
}

TEST(DuAtoms, ExistsCreatesNothingAndNullRaises)
{
  DUAtom out = 7;
  EXPECT_FALSE(DUAtomExistsForString("du-atoms-never-interned-xyz", &out));
  // A miss leaves the caller's variable alone, so it still holds 7.
  EXPECT_EQ(out, 7u);
  // Had the first lookup created the atom, this second one would find it.
  EXPECT_FALSE(DUAtomExistsForString("du-atoms-never-interned-xyz", &out));
  const DUAtom made = DUAtomFromString("du-atoms-now-interned");
  EXPECT_TRUE(DUAtomExistsForString("du-atoms-now-interned", &out));
  EXPECT_EQ(out, made);
  EXPECT_EQ(raisedBy([] { DUAtomFromString(nullptr); }), DU_ERR_BAD_PARAMETER);
  EXPECT_EQ(raisedBy([] { DUAtomExistsForString(nullptr, nullptr); }), DU_ERR_BAD_PARAMETER);
}

TEST(DuAtoms, ConcurrentInterningAgrees)
{
  constexpr int kThreads = 8, kNames = 400;
  // All rows have their full size beforehand, so each thread writes only to its own row and
  // nothing is reallocated meanwhile.
  std::vector<std::vector<DUAtom>> seen(kThreads, std::vector<DUAtom>(kNames));
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &seen] {
      for (int i = 0; i < kNames; ++i) {
        // 7 and 400 share no factor, so each thread meets every name exactly once and fills its
        // row. Thread 1 starts with 13, 20, 27.
        const int n = (i * 7 + t * 13) % kNames; // each thread in its own order
        const std::string name = "du-atoms-race-" + std::to_string(n);
        seen[t][n] = DUAtomFromString(name.c_str());
        EXPECT_STREQ(DUAtomGetString(seen[t][n]), name.c_str());
      }
    });
  }
  for (auto& th : threads)
    th.join();
  for (int t = 1; t < kThreads; ++t)
    EXPECT_EQ(seen[t], seen[0]);
}

} // namespace
