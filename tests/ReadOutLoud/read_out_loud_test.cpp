/*
 * Drives CReadOutLoud through a fake synthesizer and a fake host, so that speech, word reports and
 * timers happen only when a test says so. A test fills the host state, calls make() and then
 * startRead() with 1 for the page, 2 for the document from the current page on, or 3 for the
 * selection. It then plays the synthesizer's part with word() and finish() and looks at the reader
 * and the two states. The last test covers the text splitting and rate mapping of QtSpeechSynth
 * without a reader.
 */
#include "ReadOutLoudFakes.h"

#include "DVAPI/DVAppPrefs.h"
#include "ReadOutLoud/CReadOutLoud.h"
#include "ReadOutLoud/QtSpeechSynth.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The stored settings are removed before and after a test, as the rate would otherwise carry over
// into the next one.
class ReadOutLoudTest : public testing::Test {
protected:
  void SetUp() override { DVAppRemovePref("ReadOutLoudSettings"); }
  void TearDown() override
  {
    reader.reset();
    DVAppRemovePref("ReadOutLoudSettings");
  }

  CReadOutLoud& make()
  {
    // The new reader is built before the old one is destroyed, and both use the same two states,
    // so counters are not reset by a second make().
    reader = std::make_unique<CReadOutLoud>(std::make_unique<FakeSpeechSynth>(synth),
                                            std::make_unique<FakeReadHost>(host));
    return *reader;
  }
  // The cast holds because make() installs this type; make() must have run before.
  FakeSpeechSynth& speech() { return static_cast<FakeSpeechSynth&>(reader->speech()); }
  // Ten pages "p0 a b" .. "p9 a b", page 5 without words.
  void tenPages()
  {
    // The trailing space keeps words apart when pages are joined. Each page but the empty one has
    // three words, so the word numbers in a test advance by three per page.
    for (int i = 0; i < 10; ++i)
      host.pages << (i == 5 ? QString() : QStringLiteral("p%1 a b ").arg(i));
  }

  // Declared before the reader, so they are destroyed after it; its fakes hold references to them.
  FakeSpeechSynth::State synth;
  FakeReadHost::State host;
  std::unique_ptr<CReadOutLoud> reader;
};

TEST_F(ReadOutLoudTest, RateIsLoadedWithinBoundsAndStepped)
{
  struct Case {
    int32_t stored; // 0: none stored
    float own;
    int32_t loaded;
  };
  // Loading clamps to 180 through 220, both for a stored rate and for the synthesizer's own rate,
  // which counts when none is stored. A fraction is cut off, not rounded: 204.7 gives 204.
  for (const Case c : {Case{150, 200, 180}, Case{230, 200, 220}, Case{0, 150, 180},
                       Case{0, 260, 220}, Case{0, 204.7f, 204}}) {
    DVAppRemovePref("ReadOutLoudSettings");
    if (c.stored)
      DVAppSetPrefInt("ReadOutLoudSettings", "Rate", c.stored);
    synth.own = c.own;
    EXPECT_EQ(make().rate(), c.loaded) << c.stored << " " << c.own;
  }
  // A step is 4 and is allowed while the rate is below 220, so 218 goes to 222, beyond the bound
  // used for loading. The stored 222 is then clamped to 220 on the next load, and one step down
  // gives 216.
  DVAppSetPrefInt("ReadOutLoudSettings", "Rate", 218);
  make();
  ASSERT_EQ(reader->rate(), 218);
  ASSERT_TRUE(reader->canRateUp());
  reader->rateUp();
  EXPECT_EQ(reader->rate(), 222);
  EXPECT_EQ(synth.rate, 222);
  EXPECT_FALSE(reader->canRateUp());
  EXPECT_EQ(DVAppGetPrefInt("ReadOutLoudSettings", "Rate", 0), 222);
  reader->loadSettings();
  EXPECT_EQ(reader->rate(), 220);
  reader->rateDown();
  EXPECT_EQ(reader->rate(), 216);
}

TEST_F(ReadOutLoudTest, DocumentReadingGathersOnceAndTheViewFollowsForward)
{
  tenPages();
  host.current = 2;
  make().startRead(2);
  ASSERT_TRUE(reader->isReadingDoc());
  // The bar gets the page count 10 as its duration, then 0, then the number of the page just
  // gathered plus one: 3 after page 2, up to 10 after page 9. That makes eight gathered pages.
  std::vector<int32_t> progress{10, 0};
  for (int v = 3; v <= 10; ++v)
    progress.push_back(v);
  EXPECT_EQ(host.progress, progress);
  EXPECT_EQ(host.gathers, 8);
  // The empty page keeps its entry: pages 5 and 6 start at the same place.
  const auto& seps = *reader->context().pageSeps;
  // Entry i belongs to page 2 + i, so entries 3 and 4 are pages 5 and 6.
  ASSERT_EQ(seps.size(), 8u);
  EXPECT_EQ(seps[3], seps[4]);
  EXPECT_EQ(synth.spoken, reader->context().text);

  // Counted from page 2, words 0 to 2 are "p2 a b", word 3 is "p3", word 6 is "p4", and word 9 is
  // already "p6", because page 5 adds none.
  speech().word(3); // "p3"
  EXPECT_EQ(host.current, 3);
  speech().word(9); // "p6": skips the empty page 5
  EXPECT_EQ(host.current, 6);
  host.current = 9; // the user scrolled on: the view is not pulled back
  speech().word(0);
  EXPECT_EQ(host.current, 9);
  // Page 7 lies beyond page 6, the last one the speech had led to, so the view moves there even
  // though the user had scrolled to 9.
  speech().word(12); // "p7"
  EXPECT_EQ(host.current, 7);

  speech().finish(true);
  EXPECT_FALSE(reader->isReading());
  // The same request speaks the kept text again without gathering.
  host.current = 2;
  reader->startRead(2);
  EXPECT_TRUE(reader->isReading());
  EXPECT_EQ(host.gathers, 8);
  EXPECT_EQ(synth.starts, 2);
  speech().finish(true);
  // Another page gathers anew.
  host.current = 4;
  reader->startRead(1);
  EXPECT_EQ(host.gathers, 9);
  EXPECT_EQ(synth.spoken, QStringLiteral("p4 a b "));
  EXPECT_TRUE(reader->isReadingPage());
}

TEST_F(ReadOutLoudTest, NothingToReadLeavesTheReaderStopped)
{
  host.pages << QString() << QStringLiteral("x");
  make().startRead(1); // page 0 has no words
  EXPECT_FALSE(reader->isReading());
  reader->startRead(3); // no selection
  EXPECT_FALSE(reader->isReading());
  // The second page does have text, so only the cancelling can explain that the document reading
  // does not start.
  host.cancelAfter = 1; // cancelled gathering gives nothing
  host.current = 0;
  reader->startRead(2);
  EXPECT_FALSE(reader->isReading());
  EXPECT_EQ(synth.starts, 0);
  host.doc = nullptr;
  reader->startRead(1);
  EXPECT_FALSE(reader->isReading());
}

TEST_F(ReadOutLoudTest, PauseMidWordResumesWithTheNextWord)
{
  host.selection = QStringLiteral("one two three four");
  make().startRead(3);
  ASSERT_TRUE(reader->isReading());
  // "two" covers offsets 4 to 7. The rest is taken from 7, the end of the word, so its leading
  // space is kept.
  speech().word(1); // "two"
  reader->pause();
  EXPECT_TRUE(reader->isPaused());
  EXPECT_TRUE(reader->isReading()); // the stop while paused does not end the reading
  reader->resume();
  EXPECT_FALSE(reader->isPaused());
  EXPECT_EQ(synth.spoken, QStringLiteral(" three four"));
  // Words of the rest map back into the whole text.
  speech().word(0);
  // In " three four" word 0 ends at 6; added to the 7 already read, that is 13, the end of "three"
  // in the whole text.
  EXPECT_EQ(reader->context().readCount, 13);
  reader->pause();
  reader->resume();
  EXPECT_EQ(synth.spoken, QStringLiteral(" four"));
}

TEST_F(ReadOutLoudTest, BusySynthesizerIsAskedAgainWithADelayAtMostFortyTimes)
{
  host.selection = QStringLiteral("a b c");
  synth.finishLater = true;
  make().startRead(3);
  ASSERT_EQ(synth.starts, 1);
  host.current = 0;
  // A new request stops the old utterance, which has not finished yet.
  reader->startRead(1);
  // The page request above found no pages and so no text. Only the selection request is left
  // waiting, which is why one series of retries is counted below.
  host.pages << QStringLiteral("page");
  reader->startRead(3);
  EXPECT_EQ(synth.starts, 1);
  size_t rounds = 0;
  // finish() is not called here, so the synthesizer stays busy and the loop ends only because the
  // reader gives up and queues no further call.
  while (FakeReadHost::runLater(host) > 0)
    ++rounds;
  EXPECT_EQ(rounds, size_t(CReadOutLoud::kMaxRetries));
  for (int32_t ms : host.delays)
    EXPECT_EQ(ms, CReadOutLoud::kRetryDelayMs);
  EXPECT_FALSE(reader->isReading());
  EXPECT_EQ(synth.starts, 1);

  // The finish signal runs the waiting request at once.
  host.delays.clear();
  // The flag is cleared directly, without the finish signal, so the delegate hears nothing and the
  // next request starts from a plain idle synthesizer.
  synth.busy = false;
  reader->startRead(3);
  ASSERT_TRUE(reader->isReading());
  reader->startRead(1); // page "page", stop pending
  reader->startRead(3);
  EXPECT_EQ(host.delays.size(), 2u); // one per waiting request
  const int32_t starts = synth.starts;
  speech().finish(false);
  // The later of the two waiting requests wins; had the page request run, the text would be
  // "page".
  EXPECT_EQ(synth.spoken, QStringLiteral("a b c"));
  EXPECT_EQ(synth.starts, starts + 1);
  EXPECT_TRUE(reader->isReading());
  FakeReadHost::runLater(host); // stale timers do nothing
  EXPECT_EQ(synth.starts, starts + 1);
}

TEST_F(ReadOutLoudTest, DocumentChangesStopTheReading)
{
  tenPages();
  struct Case {
    const char* what;
    std::function<void(CReadOutLoud&, FakeReadHost::State&)> event;
    // Stopping and dropping the text are separate. A kept text is spoken again by the same request
    // without gathering, so it must go when the pages or their annotations have changed, but may
    // stay when only the active tab has.
    bool stops;
    bool dropsText;
  };
  const Case cases[] = {
      {"annotation added or removed",
       [](CReadOutLoud& r, FakeReadHost::State& h) {
         r.documentChanged({.doc = h.engine, .flags = kYSDocAnnots, .firstPage = 0, .lastPage = 0});
       },
       true, true},
      {"annotation changed",
       [](CReadOutLoud& r, FakeReadHost::State& h) {
         // The annotation key is what tells a change to one annotation from an addition or
         // removal, which comes without a key.
         r.documentChanged({.doc = h.engine,
                            .flags = kYSDocAnnots,
                            .firstPage = 0,
                            .lastPage = 0,
                            .annotKey = DUAtom(7)});
       },
       false, false},
      {"pages deleted",
       [](CReadOutLoud& r, FakeReadHost::State& h) {
         r.documentChanged({.doc = h.engine, .flags = kYSDocPagesDeleted});
       },
       true, true},
      {"another document's contents",
       [](CReadOutLoud& r, FakeReadHost::State&) {
         r.documentChanged({.doc = reinterpret_cast<DDDoc>(0x9), .flags = kYSDocPageContents});
       },
       false, false},
      {"document closes",
       [](CReadOutLoud& r, FakeReadHost::State& h) { r.documentWillClose(h.doc); }, true, true},
      {"another tab active",
       [](CReadOutLoud& r, FakeReadHost::State&) {
         r.documentDidActivate(reinterpret_cast<DVDoc>(0x77));
       },
       true, false},
      {"same document active again",
       [](CReadOutLoud& r, FakeReadHost::State& h) { r.documentDidActivate(h.doc); }, false, false},
      {"document deactivated",
       [](CReadOutLoud& r, FakeReadHost::State& h) { r.documentDidDeactivate(h.doc); }, true,
       false},
  };
  make();
  for (const Case& c : cases) {
    // One reader serves all cases, so each must start a reading again; where the text was dropped,
    // this gathers it anew.
    reader->startRead(1);
    ASSERT_TRUE(reader->isReading()) << c.what;
    c.event(*reader, host);
    EXPECT_EQ(reader->isReading(), !c.stops) << c.what;
    EXPECT_EQ(reader->context().text.isEmpty(), c.dropsText) << c.what;
    reader->stop(false);
  }
}

TEST_F(ReadOutLoudTest, SynthesizerErrorIsNotedOnce)
{
  host.selection = QStringLiteral("words");
  synth.error = true;
  make().startRead(3);
  EXPECT_FALSE(reader->isReading());
  reader->startRead(3);
  EXPECT_FALSE(reader->isReading());
  EXPECT_EQ(host.notes.size(), 1);
  // Refused without an error: stopped, no note.
  synth.error = false;
  // start() now fails while inErrorState() is false, which is how a mere refusal differs from an
  // error.
  synth.refuse = true;
  reader->startRead(3);
  EXPECT_FALSE(reader->isReading());
  EXPECT_EQ(host.notes.size(), 1);
}

TEST(QtSpeechSynthTest, PiecesNeverCrossAPageAndRatesMapLinearly)
{
  const QString text = QStringLiteral("One two. Three four five six");
  // Page break at 20 ("five"): the second sentence is cut there.
  const auto pieces = QtSpeechSynth::pieces(text, {0, 20});
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(text.mid(pieces[0].start, pieces[0].length), QStringLiteral("One two."));
  EXPECT_EQ(text.mid(pieces[1].start, pieces[1].length), QStringLiteral(" Three four "));
  EXPECT_EQ(text.mid(pieces[2].start, pieces[2].length), QStringLiteral("five six"));
  struct Case {
    int32_t wpm;
    double rate;
  };
  // The engine rate is (wpm - 200) / 100, so 150 gives -0.5 and 220 gives 0.2. It stops at 1,
  // which 300 reaches and 400 does not exceed.
  for (const Case c :
       {Case{100, -1}, Case{150, -0.5}, Case{200, 0}, Case{220, 0.2}, Case{300, 1}, Case{400, 1}}) {
    EXPECT_DOUBLE_EQ(QtSpeechSynth::engineRate(c.wpm), c.rate) << c.wpm;
  }
}

} // namespace
