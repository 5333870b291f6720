// The speech synthesizer the reader speaks through: one utterance at a
// time, a rate in words per minute, and word and finish signals.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

class SpeechSynth {
public:
  class Delegate {
  public:
    virtual ~Delegate() = default;
    // The word at [start, start + length) of the spoken text begins.
    virtual void speechWillSpeakWord(int32_t start, int32_t length, const QString& spoken) = 0;
    // The utterance ended, by itself or stopped.
    virtual void speechDidFinish(bool finished) = 0;
  };

  virtual ~SpeechSynth() = default;
  void setDelegate(Delegate* delegate) { delegate_ = delegate; }

  // Starts speaking the text as plain text; pageBreaks are the positions
  // where pages begin, which a spoken piece never crosses. False when the
  // synthesizer refuses (busy, no engine, backend error).
  virtual bool start(const QString& text, const std::vector<uint32_t>& pageBreaks) = 0;
  virtual void stopNow() = 0;
  virtual bool speaking() const = 0;
  // The synthesizer's own rate in words per minute.
  virtual float ownRate() const = 0;
  virtual void setRate(int32_t wordsPerMinute) = 0;
  virtual bool anyApplicationSpeaking() const { return false; }
  // The engine failed or is missing; a start then fails.
  virtual bool inErrorState() const { return false; }

protected:
  Delegate* delegate() const { return delegate_; }

private:
  Delegate* delegate_ = nullptr;
};
