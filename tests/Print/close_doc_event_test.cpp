/*
 * Checks that closing a source document also closes the copies registered for it, and that the
 * registry listens for closes only while it has entries. Each test first makes a CloseRecorder,
 * whose list of closed documents is then read with closedOnce. The registry does its work inside
 * DDDocClose, so results can be checked on the next line. Most tests use a registry of their own;
 * the last uses the one shared by the process and has to leave it empty.
 */
#include "Print/CCloseDocEvent.h"

#include <folvane/folvane.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Records every engine document that closes while it lives.
class CloseRecorder {
public:
  // Registering and unregistering must pass the same procedure and the same this; otherwise the
  // engine would go on calling a recorder that is gone.
  CloseRecorder() { __DVAppRegisterNotification(NTF_DDDocDidClose, gExtensionID, proc(), this); }
  ~CloseRecorder() { __DVAppUnregisterNotification(NTF_DDDocDidClose, gExtensionID, proc(), this); }
  std::vector<DDDoc> closed;

private:
  // Only the pointer is kept, for comparison. The document is already closed, so it must not be
  // used through this list.
  static void didClose(DDDoc doc, void* self)
  {
    static_cast<CloseRecorder*>(self)->closed.push_back(doc);
  }
  static void* proc() { return reinterpret_cast<void*>(&didClose); }
};

// Exactly once: 0 means the document was left open, 2 that the same address was closed twice.
bool closedOnce(const std::vector<DDDoc>& closed, DDDoc doc)
{
  return std::count(closed.begin(), closed.end(), doc) == 1;
}

TEST(CloseDocEventTest, ClosingTheSourceClosesItsCopiesAndStopsListening)
{
  CloseRecorder recorder;
  CCloseDocEvent registry;
  DDDoc source = DDDocCreate();
  DDDoc first = DDDocCreate();
  DDDoc second = DDDocCreate();
  registry.Add(source, first);
  registry.Add(source, second);
  ASSERT_TRUE(registry.registered());
  // Two copies of one source share one item, in the order they were added.
  ASSERT_EQ(registry.items().size(), 1u);
  EXPECT_EQ(registry.items()[0].copies, (std::vector<DDDoc>{first, second}));

  DDDocClose(source);
  EXPECT_TRUE(closedOnce(recorder.closed, first));
  EXPECT_TRUE(closedOnce(recorder.closed, second));
  EXPECT_TRUE(registry.items().empty());
  EXPECT_FALSE(registry.registered());

  // Listening again from the next copy on. The engine may give the new
  // documents the addresses of the closed ones.
  recorder.closed.clear();
  DDDoc again = DDDocCreate();
  DDDoc copy = DDDocCreate();
  registry.Add(again, copy);
  EXPECT_TRUE(registry.registered());
  DDDocClose(again);
  EXPECT_TRUE(closedOnce(recorder.closed, copy));
  EXPECT_FALSE(registry.registered());
}

TEST(CloseDocEventTest, EachSourceClosesOnlyItsOwnCopies)
{
  CloseRecorder recorder;
  CCloseDocEvent registry;
  DDDoc a = DDDocCreate();
  DDDoc b = DDDocCreate();
  DDDoc copyA = DDDocCreate();
  DDDoc copyB = DDDocCreate();
  registry.Add(a, copyA);
  registry.Add(b, copyB);

  DDDocClose(a);
  EXPECT_TRUE(closedOnce(recorder.closed, copyA));
  // Also shows that copyB is still open here, so the close of b further down is what closes it.
  EXPECT_FALSE(closedOnce(recorder.closed, copyB));
  EXPECT_TRUE(registry.registered());
  ASSERT_EQ(registry.items().size(), 1u);
  EXPECT_EQ(registry.items()[0].sourceDoc, b);

  // A document without copies changes nothing.
  DDDoc other = DDDocCreate();
  DDDocClose(other);
  EXPECT_TRUE(registry.registered());

  DDDocClose(b);
  EXPECT_TRUE(closedOnce(recorder.closed, copyB));
  EXPECT_FALSE(registry.registered());
}

TEST(CloseDocEventTest, ACopyThatFailsToCloseDoesNotStopTheOthers)
{
  CloseRecorder recorder;
  CCloseDocEvent registry;
  DDDoc source = DDDocCreate();
  DDDoc gone = DDDocCreate();
  DDDoc kept = DDDocCreate();
  DDDocClose(gone); // closing it again raises
  // gone is listed ahead of kept, so the failure comes up while kept is still waiting to be
  // closed.
  registry.Add(source, gone);
  registry.Add(source, kept);
  EXPECT_NO_THROW(DDDocClose(source));
  EXPECT_TRUE(closedOnce(recorder.closed, kept));
  EXPECT_TRUE(registry.items().empty());
  EXPECT_FALSE(registry.registered());
}

TEST(CloseDocEventTest, ACopyTakenOffTheListIsLeftToItsTaker)
{
  CloseRecorder recorder;
  CCloseDocEvent registry;
  DDDoc source = DDDocCreate();
  DDDoc taken = DDDocCreate();
  DDDoc listed = DDDocCreate();
  registry.Add(source, taken);
  registry.Add(source, listed);
  EXPECT_TRUE(registry.Take(source, taken));
  // Take succeeds only for a listed pair: a second try fails, and so does a copy asked for under a
  // document that is not its source.
  EXPECT_FALSE(registry.Take(source, taken));
  EXPECT_FALSE(registry.Take(taken, listed));
  EXPECT_TRUE(registry.registered());
  DDDocClose(taken);
  EXPECT_TRUE(registry.registered());

  // Taking the last copy ends the listening without any document being closed.
  EXPECT_TRUE(registry.Take(source, listed));
  EXPECT_TRUE(registry.items().empty());
  EXPECT_FALSE(registry.registered());
  DDDocClose(source);
  EXPECT_FALSE(closedOnce(recorder.closed, listed));
  // Nothing on the list owns this copy any more, so the test closes it itself.
  DDDocClose(listed);
}

TEST(CloseDocEventTest, TheProcessRegistryTakesCopiesForPrinting)
{
  CloseRecorder recorder;
  DDDoc source = DDDocCreate();
  DDDoc copy = DDDocCreate();
  CCloseDocEvent::AddBackPrintFile(source, copy);
  EXPECT_TRUE(CCloseDocEvent::s_theEvent.registered());
  DDDocClose(source);
  EXPECT_TRUE(closedOnce(recorder.closed, copy));
  EXPECT_FALSE(CCloseDocEvent::s_theEvent.registered());

  // The second round takes the copy back before the source closes, so both documents are closed
  // here by hand.
  DDDoc source2 = DDDocCreate();
  DDDoc copy2 = DDDocCreate();
  CCloseDocEvent::AddBackPrintFile(source2, copy2);
  EXPECT_TRUE(CCloseDocEvent::TakeBackPrintFile(source2, copy2));
  EXPECT_FALSE(CCloseDocEvent::s_theEvent.registered());
  DDDocClose(copy2);
  DDDocClose(source2);
}

} // namespace
