// Reads the current page, the rest of the document or the selection aloud
// and lets the page view follow the reading.
#pragma once

#include "SpeechSynth.h"
#include "YReadOutLoudHost.h"

#include "Common/YSHookRegistry.h"
#include "Notification/YSDocChanges.h"

#include <folvane/notify.h>
#include <folvane/types.h>

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

struct YReadOutLoudContext {
  DVDoc doc = nullptr;
  void* frame = nullptr;
  int32_t type = 0;
  int32_t page = 0;
  int32_t readingPageOffset = 0;
  int32_t readCount = 0;
  // Null when the reading is not of the whole document.
  std::unique_ptr<std::vector<uint32_t>> pageSeps;
  QString text;
  bool hasText = false;

  void clear();
};

class CReadOutLoud : public SpeechSynth::Delegate {
public:
  static constexpr int32_t kMinRate = 180;
  static constexpr int32_t kMaxRate = 220;
  static constexpr int32_t kRateStep = 4;
  // A busy synthesizer is asked again on its finish signal or after this
  // delay, at most kMaxRetries times.
  static constexpr int32_t kRetryDelayMs = 50;
  static constexpr int32_t kMaxRetries = 40;

  CReadOutLoud(std::unique_ptr<SpeechSynth> speech, std::unique_ptr<YReadOutLoudHost> host);
  ~CReadOutLoud() override;

  // The application's reader, made on first use by
  // YReadOutLoudHooks::makeReader.
  static CReadOutLoud& shared();
  static bool hasShared();
  // Replaces the application's reader (start-up and tests); null drops it.
  static void setShared(std::unique_ptr<CReadOutLoud> reader);

  void startRead(int32_t type);
  void stop(bool finished);
  void pause();
  void resume();
  bool isPaused() const { return paused_; }
  bool isReading() const { return !stopped_; }
  bool isReadingPage() const { return isReading() && context_.type == 1; }
  bool isReadingDoc() const { return isReading() && context_.type == 2; }
  bool isReadingDoc(DVDoc doc, void* frame) const;

  void rateUp();
  void rateDown();
  bool canRateUp() const { return rate_ < kMaxRate; }
  bool canRateDown() const { return rate_ > kMinRate; }
  int32_t rate() const { return rate_; }
  void loadSettings();
  void saveSettings();

  SpeechSynth& speech() { return *speech_; }
  YReadOutLoudHost& host() { return *host_; }
  const YReadOutLoudContext& context() const { return context_; }
  // The selection's text by the read-aloud rule.
  QString selectionText(DVDoc doc) { return host_->selectionText(doc); }

  // Document events.
  void documentDidActivate(DVDoc doc);
  void documentDidDeactivate(DVDoc doc);
  void documentWillClose(DVDoc doc);
  // From the change signal: pages, page contents, an annotation added or
  // removed and optional content drop the reading of that document.
  void documentChanged(const YSDocChange& change);

  void speechWillSpeakWord(int32_t start, int32_t length, const QString& spoken) override;
  void speechDidFinish(bool finished) override;

private:
  enum class Retry { None, Speak, Resume };

  bool readCurrPage();
  bool readCurrDoc();
  bool readCurrSelection();
  bool speakString(const QString& text);
  void speak(bool revalidate);
  void doResume();
  void retryLater(Retry what, bool revalidate);
  void runRetry();
  void clearContext();
  void revalidate();
  void dropIfReading();
  bool beginSpeaking(const QString& text, int32_t offset);

  std::unique_ptr<SpeechSynth> speech_;
  std::unique_ptr<YReadOutLoudHost> host_;
  YReadOutLoudContext context_;
  int32_t rate_ = kMinRate;
  float initialRate_ = 0;
  bool paused_ = false;
  bool stopped_ = true;
  bool speaking_ = false;
  bool errorNoted_ = false;
  Retry retry_ = Retry::None;
  bool retryRevalidate_ = false;
  int32_t retries_ = 0;
  uint64_t retryTicket_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

namespace YReadOutLoudHooks {

// Makes the application's reader over the application's host, which the
// commands above install. Missing: no reader.
inline YSHook<std::unique_ptr<CReadOutLoud>()> makeReader{"ReadOutLoud.makeReader"};

} // namespace YReadOutLoudHooks
