// A synthesizer that speaks on demand and a host over an in-memory
// document, for driving the reader step by step.
#pragma once

#include "ReadOutLoud/SpeechSynth.h"
#include "ReadOutLoud/YReadOutLoudHost.h"

#include <QStringList>

#include <functional>
#include <vector>

// The fake keeps its data in a State owned by the test, because the reader takes ownership of the
// synthesizer itself. The State must outlive the fake, and its counters run on when a second fake
// is built over it.
class FakeSpeechSynth : public SpeechSynth {
public:
  struct State {
    QString spoken;
    std::vector<uint32_t> breaks;
    int32_t starts = 0;
    int32_t stops = 0;
    int32_t rate = 0;
    bool busy = false;
    // Both refuse and error make start() fail, but only error is also reported by inErrorState().
    bool refuse = false;
    bool error = false;
    // A stop leaves the synthesizer busy until finish() is called.
    bool finishLater = false;
    bool anyAppSpeaking = false;
    float own = 200;
  };
  explicit FakeSpeechSynth(State& state) : s_(state) {}

  bool start(const QString& text, const std::vector<uint32_t>& breaks) override
  {
    // Attempts are counted before the checks, so refused ones count too; a refused start leaves
    // the spoken text as it was.
    ++s_.starts;
    if (s_.refuse || s_.error || s_.busy)
      return false;
    s_.spoken = text;
    s_.breaks = breaks;
    s_.busy = true;
    return true;
  }
  void stopNow() override
  {
    ++s_.stops;
    // Without finishLater the delegate hears of the end before stopNow() returns, so the caller
    // must be ready for that callback inside its own call.
    if (!s_.finishLater)
      finish(false);
  }
  bool speaking() const override { return s_.busy; }
  float ownRate() const override { return s_.own; }
  void setRate(int32_t wpm) override { s_.rate = wpm; }
  bool anyApplicationSpeaking() const override { return s_.anyAppSpeaking; }
  bool inErrorState() const override { return s_.error; }

  void finish(bool done)
  {
    // Busy is cleared first, so a delegate that starts the next text from within the callback is
    // not refused.
    s_.busy = false;
    if (delegate())
      delegate()->speechDidFinish(done);
  }
  // Reports the word of the spoken text that begins at its n-th word.
  void word(int32_t n)
  {
    // Counts words from 0 and reports offsets into the spoken text, not the whole document: in "
    // three four" word 0 starts at 1 with length 5. An n past the last word reports nothing.
    int32_t i = 0, k = 0;
    const QString& t = s_.spoken;
    while (i < t.size()) {
      while (i < t.size() && t[i].isSpace())
        ++i;
      int32_t e = i;
      while (e < t.size() && !t[e].isSpace())
        ++e;
      if (k++ == n) {
        delegate()->speechWillSpeakWord(i, e - i, t);
        return;
      }
      i = e;
    }
  }

private:
  State& s_;
};

class FakeReadHost : public YReadOutLoudHost {
public:
  struct State {
    // The handles are made-up addresses to compare, and the fakes do not dereference them.
    DVDoc doc = reinterpret_cast<DVDoc>(0x1000);
    void* frame = reinterpret_cast<void*>(0x2000);
    DDDoc engine = reinterpret_cast<DDDoc>(0x3000);
    QStringList pages;
    int32_t current = 0;
    QString selection;
    std::vector<int32_t> progress; // the duration first, then values
    int32_t gathers = 0;
    int32_t revalidations = 0;
    // Compared with the number of gathered pages: -1 does not cancel, 1 cancels once a page text
    // has been fetched.
    int32_t cancelAfter = -1;
    QStringList notes;
    std::vector<int32_t> delays;
    std::vector<std::function<void()>> later;
  };
  explicit FakeReadHost(State& state) : s_(state) {}

  DVDoc activeDoc() override { return s_.doc; }
  void* activeFrame(DVDoc doc) override { return doc ? s_.frame : nullptr; }
  DDDoc engineDoc(DVDoc doc) override { return doc ? s_.engine : nullptr; }
  int32_t currentPage(DVDoc) override { return s_.current; }
  void goToPage(DVDoc, int32_t page) override { s_.current = page; }
  int32_t pageCount(DVDoc) override { return int32_t(s_.pages.size()); }
  bool hasWordFinder(DVDoc) override { return true; }
  QString pageText(DVDoc, int32_t page) override
  {
    ++s_.gathers;
    // QList::value gives an empty string for a page out of range instead of failing.
    return s_.pages.value(page);
  }
  QString selectionText(DVDoc) override { return s_.selection; }
  void progressBegin(int32_t duration) override { s_.progress.push_back(duration); }
  void progressValue(int32_t value) override { s_.progress.push_back(value); }
  void progressEnd() override {}
  bool cancelled() override { return s_.cancelAfter >= 0 && s_.gathers >= s_.cancelAfter; }
  void revalidateToolBar(void*) override { ++s_.revalidations; }
  void note(const QString& message) override { s_.notes << message; }
  void callLater(int32_t ms, std::function<void()> fn) override
  {
    // No time passes here: the delay is only recorded, and the call waits for runLater().
    s_.delays.push_back(ms);
    s_.later.push_back(std::move(fn));
  }

  // Runs the calls queued so far; answers how many ran.
  static size_t runLater(State& s)
  {
    // The queue is moved out before the calls run, so a call that queues another one does not
    // disturb the loop, and the new one waits for the next round.
    auto calls = std::move(s.later);
    s.later.clear();
    for (auto& fn : calls)
      fn();
    return calls.size();
  }

private:
  State& s_;
};
