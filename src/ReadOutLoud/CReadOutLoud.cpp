/*
 * Collects text from the host, hands it to the speech synthesizer and turns the synthesizer's word
 * signals into a reading position and page changes. startRead fills the context and picks a
 * source; speakString stores the text, and speak or doResume passes it on through beginSpeaking.
 * stopped_ and paused_ describe what the user asked for, while speaking_ says that an utterance
 * has been started and its finish signal is still due. When the synthesizer is still busy, the
 * request is kept in retry_ and tried again on the finish signal or a timer. Stopping keeps
 * collected text for a restart, and document changes discard it.
 */
#include "CReadOutLoud.h"

#include "DVAPI/DVAppPrefs.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr char kSection[] = "ReadOutLoudSettings";
constexpr char kRateKey[] = "Rate";

std::unique_ptr<CReadOutLoud>& sharedSlot()
{
  // Kept to the end of the process: no save after the preferences went.
  static auto* reader = new std::unique_ptr<CReadOutLoud>;
  return *reader;
}

} // namespace

void YReadOutLoudContext::clear()
{
  doc = nullptr;
  frame = nullptr;
  type = page = readingPageOffset = readCount = 0;
  pageSeps.reset();
  text.clear();
  hasText = false;
}

CReadOutLoud::CReadOutLoud(std::unique_ptr<SpeechSynth> speech,
                           std::unique_ptr<YReadOutLoudHost> host)
    : speech_(std::move(speech)), host_(std::move(host))
{
  speech_->setDelegate(this);
  // The synthesizer's own rate has to be read before the first setRate, since stop restores it and
  // loadSettings uses it as the default.
  initialRate_ = speech_->ownRate();
  loadSettings();
}

CReadOutLoud::~CReadOutLoud()
{
  *alive_ = false;
  saveSettings();
  // Detached before the members go, so the synthesizer cannot signal a reader that is being
  // destroyed.
  speech_->setDelegate(nullptr);
  context_.clear();
}

CReadOutLoud& CReadOutLoud::shared()
{
  auto& slot = sharedSlot();
  if (!slot)
    slot = YReadOutLoudHooks::makeReader();
  return *slot;
}

bool CReadOutLoud::hasShared()
{
  return sharedSlot() != nullptr;
}

void CReadOutLoud::setShared(std::unique_ptr<CReadOutLoud> reader)
{
  sharedSlot() = std::move(reader);
}

void CReadOutLoud::loadSettings()
{
  const int32_t stored = DVAppGetPrefInt(kSection, kRateKey, int32_t(initialRate_));
  // The default is clamped as well: with nothing stored and an own rate of 175, reading starts at
  // 180.
  rate_ = std::clamp(stored, kMinRate, kMaxRate);
}

void CReadOutLoud::saveSettings()
{
  DVAppSetPrefInt(kSection, kRateKey, rate_);
}

// There is no clamp here; callers ask canRateUp first. From 216 one step reaches the maximum of
// 220.
void CReadOutLoud::rateUp()
{
  rate_ += kRateStep;
  speech_->setRate(rate_);
  saveSettings();
}

void CReadOutLoud::rateDown()
{
  rate_ -= kRateStep;
  speech_->setRate(rate_);
  saveSettings();
}

// Compares with the context alone, so it can stay true after a stop that kept the text.
bool CReadOutLoud::isReadingDoc(DVDoc doc, void* frame) const
{
  return doc && doc == context_.doc && frame == context_.frame;
}

void CReadOutLoud::clearContext()
{
  context_.clear();
}

void CReadOutLoud::revalidate()
{
  if (context_.frame)
    host_->revalidateToolBar(context_.frame);
}

void CReadOutLoud::startRead(int32_t type)
{
  if (isReading())
    stop(false);
  // Set after the stop above, which puts the synthesizer's own rate back.
  speech_->setRate(rate_);
  DVDoc doc = host_->activeDoc();
  void* frame = doc ? host_->activeFrame(doc) : nullptr;
  const int32_t page = doc ? host_->currentPage(doc) : -1;
  if (!doc || !frame || page < 0)
    return;
  if (type < 1 || type > 3)
    type = 0;
  // With the same document, type and page the old context stays, and its text is spoken again from
  // the start without being collected anew.
  if (doc != context_.doc || type != context_.type || page != context_.page) {
    clearContext();
    context_.doc = doc;
    context_.frame = frame;
    context_.type = type;
    context_.page = page;
  }
  revalidate();
  bool reading = false;
  switch (type) {
  case 2:
    reading = readCurrDoc();
    break;
  case 3:
    reading = readCurrSelection();
    break;
  default:
    reading = readCurrPage();
    break;
  }
  revalidate();
  if (!reading)
    stop(false);
}

bool CReadOutLoud::readCurrPage()
{
  if (context_.hasText) {
    speak(false);
    return true;
  }
  DVDoc doc = context_.doc;
  QString text;
  if (host_->engineDoc(doc) && context_.page >= 0 && host_->hasWordFinder(doc))
    text = host_->pageText(doc, context_.page);
  return speakString(text);
}

bool CReadOutLoud::readCurrDoc()
{
  if (context_.hasText) {
    speak(false);
    return true;
  }
  DVDoc doc = context_.doc;
  const int32_t count = host_->engineDoc(doc) ? host_->pageCount(doc) : 0;
  if (context_.page < 0 || context_.page >= count || !host_->hasWordFinder(doc))
    return false;
  host_->progressBegin(count);
  host_->progressValue(0);
  // Entry i is the offset in the joined text where page context_.page + i begins. Pages of 100, 50
  // and 50 characters give 0, 100 and 150.
  context_.pageSeps = std::make_unique<std::vector<uint32_t>>();
  context_.pageSeps->reserve(size_t(count - context_.page));
  QString text;
  bool gaveUp = false;
  for (int32_t page = context_.page; page < count; ++page) {
    // The separators are gone if a document event cleared the context during the loop; that ends
    // the collection just as a cancel does.
    if (host_->cancelled() || !context_.pageSeps) {
      gaveUp = true;
      break;
    }
    context_.pageSeps->push_back(uint32_t(text.size()));
    text += host_->pageText(doc, page);
    host_->progressValue(page + 1);
  }
  host_->progressEnd();
  // A partly collected document is not read; the text so far is thrown away.
  if (gaveUp)
    text.clear();
  if (text.isEmpty()) {
    context_.pageSeps.reset();
    return false;
  }
  return speakString(text);
}

bool CReadOutLoud::readCurrSelection()
{
  if (context_.hasText) {
    speak(false);
    return true;
  }
  return speakString(host_->selectionText(context_.doc));
}

bool CReadOutLoud::speakString(const QString& text)
{
  if (text.isEmpty())
    return false;
  context_.text = text;
  context_.hasText = true;
  speak(false);
  return true;
}

bool CReadOutLoud::beginSpeaking(const QString& text, int32_t offset)
{
  std::vector<uint32_t> breaks;
  if (context_.pageSeps) {
    // Breaks count from the start of the spoken part: with separators 0, 100 and 150 and an offset
    // of 120, the one break is at 30.
    for (uint32_t sep : *context_.pageSeps) {
      if (sep > uint32_t(offset))
        breaks.push_back(sep - uint32_t(offset));
    }
  }
  // Set before start, so a finish signal that arrives during the call is not overwritten
  // afterwards.
  speaking_ = true;
  if (speech_->start(text, breaks))
    return true;
  speaking_ = false;
  if (speech_->inErrorState() && !errorNoted_) {
    // Said once: a missing speech engine would otherwise leave a silent button.
    errorNoted_ = true;
    host_->note(QStringLiteral("IDS_READOUTLOUD_NO_SPEECH"));
  }
  return false;
}

void CReadOutLoud::speak(bool revalidateAfter)
{
  if (!context_.hasText)
    return;
  if (speaking_ && speech_->speaking()) {
    // The reading counts as running while it waits, so isReading is true and stop can cancel the
    // retry.
    stopped_ = false;
    retryLater(Retry::Speak, true);
    return;
  }
  stopped_ = false;
  context_.readingPageOffset = 0;
  context_.readCount = 0;
  if (!beginSpeaking(context_.text, 0))
    stopped_ = true;
  if (revalidateAfter)
    revalidate();
}

void CReadOutLoud::retryLater(Retry what, bool revalidateAfter)
{
  if (retry_ != what)
    retries_ = 0;
  retry_ = what;
  retryRevalidate_ = revalidateAfter;
  // With the timer alone, 40 tries of 50 ms wait about two seconds; the next request gives up.
  if (++retries_ > kMaxRetries) {
    // The synthesizer never finished: give up instead of waiting forever.
    retry_ = Retry::None;
    retries_ = 0;
    speech_->stopNow();
    speaking_ = false;
    stop(true);
    return;
  }
  // A newer ticket makes older timers do nothing. The callback tests alive first, because this may
  // be gone by then.
  const uint64_t ticket = ++retryTicket_;
  std::weak_ptr<bool> alive = alive_;
  host_->callLater(kRetryDelayMs, [this, alive, ticket] {
    if (!alive.expired() && ticket == retryTicket_)
      runRetry();
  });
}

void CReadOutLoud::runRetry()
{
  const Retry what = retry_;
  // Cancels the timer still pending when the finish signal got here first, so the retry does not
  // run twice.
  ++retryTicket_;
  if (what == Retry::None)
    return;
  // Retried while still busy: retryLater counts on.
  const bool busy = speaking_ && speech_->speaking();
  if (!busy) {
    retry_ = Retry::None;
    retries_ = 0;
  }
  if (what == Retry::Speak)
    speak(retryRevalidate_);
  else
    doResume();
}

void CReadOutLoud::stop(bool finished)
{
  if (stopped_)
    return;
  retry_ = Retry::None;
  retries_ = 0;
  ++retryTicket_;
  paused_ = false;
  // Set before stopNow, so a finish signal sent from inside it finds the reading stopped and
  // returns at once. speaking_ stays set until that signal, which is why a quick restart may have
  // to wait.
  stopped_ = true;
  if (!finished && speaking_)
    speech_->stopNow();
  revalidate();
  speech_->setRate(int32_t(initialRate_));
  // A context with text is kept for a restart; one without text has nothing to reuse.
  if (!context_.hasText)
    clearContext();
}

void CReadOutLoud::pause()
{
  if (!isReading())
    return;
  // Set before stopNow, so that speechDidFinish does not take the interruption for the end of the
  // reading. readCount keeps the place for resume.
  paused_ = true;
  if (speaking_)
    speech_->stopNow();
}

void CReadOutLoud::resume()
{
  if (!isReading())
    return;
  paused_ = false;
  doResume();
}

void CReadOutLoud::doResume()
{
  if (!isReading() || paused_)
    return;
  // readCount is the end of the last word announced, so a pause in mid-word resumes after that
  // word.
  const int32_t from = std::clamp(context_.readCount, 0, int32_t(context_.text.size()));
  const QString rest = context_.text.mid(from);
  if (rest.isEmpty())
    return;
  if (speaking_ && speech_->speaking()) {
    retryLater(Retry::Resume, false);
    return;
  }
  if (!beginSpeaking(rest, from))
    stop(true);
}

void CReadOutLoud::speechWillSpeakWord(int32_t start, int32_t length, const QString& spoken)
{
  // After a resume, spoken is just the tail of the text, and the difference in size is where it
  // begins. With 200 characters resumed at 120, spoken has 80; a word at 5 of length 4 lies at
  // 125, and readCount becomes 129.
  const int32_t k = int32_t(context_.text.size()) - int32_t(spoken.size());
  const int32_t p = k + start;
  context_.readCount = p + length;
  if (!context_.pageSeps)
    return;
  const auto& seps = *context_.pageSeps;
  size_t index = size_t(std::max(context_.readingPageOffset, 0));
  // Position 125 with separators 0, 100 and 150 gives index 1, the second page read. Starting from
  // the last index means the view is only led forward.
  while (index + 1 < seps.size() && seps[index + 1] <= uint32_t(std::max(p, 0)))
    ++index;
  if (int32_t(index) <= context_.readingPageOffset)
    return;
  context_.readingPageOffset = int32_t(index);
  const int32_t target = context_.page + context_.readingPageOffset;
  // A negative current page means there is no page to follow from, so the view is left alone.
  if (context_.doc && host_->currentPage(context_.doc) >= 0 &&
      host_->currentPage(context_.doc) != target)
    host_->goToPage(context_.doc, target);
}

void CReadOutLoud::speechDidFinish(bool)
{
  speaking_ = false;
  // A waiting speak or resume takes over here, before this finish could be treated as the end of
  // the reading.
  if (retry_ != Retry::None) {
    runRetry();
    return;
  }
  if (!paused_)
    stop(true);
}

void CReadOutLoud::dropIfReading()
{
  // The stop comes first, as it refreshes the toolbar through the frame that clearContext forgets.
  // The context goes even when nothing is being read, so outdated text cannot be reused.
  if (isReading())
    stop(false);
  clearContext();
}

void CReadOutLoud::documentDidActivate(DVDoc doc)
{
  DVDoc active = host_->activeDoc();
  void* activeFrame = active ? host_->activeFrame(active) : nullptr;
  if (activeFrame)
    host_->revalidateToolBar(activeFrame);
  if (!isReading())
    return;
  void* frame = doc ? host_->activeFrame(doc) : nullptr;
  // Activating another document or frame ends the reading; activating the one being read lets it
  // go on.
  if (!doc || !frame || doc != context_.doc || frame != context_.frame)
    stop(false);
}

void CReadOutLoud::documentDidDeactivate(DVDoc doc)
{
  if (!isReading())
    return;
  void* frame = doc ? host_->activeFrame(doc) : nullptr;
  // If the document or its frame can no longer be told, the reading stops too.
  if (!doc || !frame || (doc == context_.doc && frame == context_.frame))
    stop(false);
}

void CReadOutLoud::documentWillClose(DVDoc doc)
{
  if (doc && doc == context_.doc)
    dropIfReading();
}

void CReadOutLoud::documentChanged(const YSDocChange& change)
{
  constexpr uint64_t kDrops = kYSDocPagesInserted | kYSDocPagesDeleted | kYSDocPagesMoved |
                              kYSDocPagesReplaced | kYSDocPageContents | kYSDocLayers |
                              kYSDocWillClose;
  // A changed annotation carries its key; added or removed ones carry none.
  const bool annotCameOrWent = (change.flags & kYSDocAnnots) && change.annotKey == 0;
  if (!(change.flags & kDrops) && !annotCameOrWent)
    return;
  // The change names the engine's document, so the context's document is mapped to its engine
  // document before comparing.
  if (change.doc && context_.doc && change.doc == host_->engineDoc(context_.doc))
    dropIfReading();
}
