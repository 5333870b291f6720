// The password store and the engine-document key.
#include "DocumentTestSupport.h"

#include "DVAPI/YSDocPassword.h"
#include "Document/YNSPDDoc.h"
#include "Document/YSDocumentController.h"
#include "Fixtures.h"

#include <folvane/folvane.h>

#include <QHash>
#include <gtest/gtest.h>

#include <unordered_set>

namespace {

// Makes a handle out of a plain number. It refers to no real document, so it may be stored and
// compared as a key but must not reach an engine call that reads a document.
DDDoc fakeHandle(uintptr_t value)
{
  return reinterpret_cast<DDDoc>(value);
}

} // namespace

TEST(PasswordStore, KeepsACopyReplacesAndIgnoresEmptyPasswords)
{
  YSDocPassword& store = YSDocPassword::shared();
  const DDDoc doc = fakeHandle(0x1000);
  char typed[] = "first";
  store.addPassword(doc, typed);
  // Overwrites the five letters and leaves the terminating zero, so a store that had kept the
  // pointer would now answer "xxxxx".
  std::memset(typed, 'x', 5);
  EXPECT_STREQ(store.getPassword(doc), "first") << "the store kept the caller's buffer";

  store.addPassword(doc, "");
  store.addPassword(doc, nullptr);
  OVDocAddPassword(doc, nullptr);
  EXPECT_STREQ(OVDocGetPassword(doc), "first");

  OVDocAddPassword(doc, "second");
  EXPECT_STREQ(store.getPassword(doc), "second");
  EXPECT_EQ(OVDocGetPassword(nullptr), nullptr);
  EXPECT_EQ(store.getPassword(fakeHandle(0x2000)), nullptr);

  store.removePassword(doc);
  // The second removal covers a key that is already gone.
  store.removePassword(doc);
  EXPECT_EQ(store.getPassword(doc), nullptr);
}

TEST(PasswordStore, EntryGoesWhenTheEngineClosesTheDocument)
{
  const std::string folder = dialog_test::scratchFolder("store");
  const std::string path = tessarin::test::makePdf(folder + "/a.pdf", 1);
  YSDocumentController::observeDocuments();
  DDDoc doc = tessarin::test::openDoc(path);
  // The document was opened straight through the engine, with no YSDoc around it, so removing the
  // entry has to hang on the engine's own close.
  OVDocAddPassword(doc, "kept");
  ASSERT_STREQ(OVDocGetPassword(doc), "kept");
  DDDocClose(doc);
  EXPECT_EQ(OVDocGetPassword(doc), nullptr);

  // A later document that happens to get the same handle starts empty.
  DDDoc again = tessarin::test::openDoc(path);
  EXPECT_EQ(OVDocGetPassword(again), nullptr);
  DDDocClose(again);
}

TEST(EngineDocumentKey, EqualAndHashedByHandle)
{
  const YNSPDDoc a = YNSPDDoc::docWithPDDoc(fakeHandle(0x10));
  const YNSPDDoc b(fakeHandle(0x10));
  YNSPDDoc c = a;
  // Changing the copy must leave a as it was, which the comparison of a with b then confirms.
  c.setDoc(fakeHandle(0x20));
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_EQ(a.hash(), b.hash());
  EXPECT_EQ(qHash(a), qHash(b));

  std::unordered_set<YNSPDDoc> set{a, b};
  // The keys are equal, so the second pair overwrites the first: one entry is left, with the value
  // 2.
  QHash<YNSPDDoc, int> hash{{a, 1}, {b, 2}};
  EXPECT_EQ(set.size(), 1u);
  EXPECT_EQ(hash.size(), 1);
  EXPECT_EQ(hash.value(a), 2);
}
