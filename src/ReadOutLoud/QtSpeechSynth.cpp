/*
 * Speaks a text one sentence piece at a time, because the engine signals only its state. A start
 * cuts the text into a queue and says the first piece; when the engine turns Ready, the state
 * handler says the next, until the queue runs out and the delegate hears of the finish. The active
 * flag spans the whole utterance, while the saying flag marks a piece handed to the engine.
 */
#include "QtSpeechSynth.h"

#include <QTextToSpeech>

#include <algorithm>

QtSpeechSynth::QtSpeechSynth()
{
  const QStringList engines = QTextToSpeech::availableEngines();
  QString engine;
  if (engines.contains(QStringLiteral("speechd")))
    engine = QStringLiteral("speechd");
  else if (engines.contains(QStringLiteral("flite")))
    engine = QStringLiteral("flite");
  // With no plug-in at all the object sits in its error state.
  speech_ = engine.isEmpty() ? new QTextToSpeech(QStringLiteral("none"), this)
                             : new QTextToSpeech(engine, this);
  connect(speech_, &QTextToSpeech::stateChanged, this, [this] { onState(); });
}

QtSpeechSynth::~QtSpeechSynth()
{
  // The state is cleared and the signal cut first, so that a state change during teardown finds
  // nothing to continue.
  queue_.clear();
  active_ = false;
  if (speech_)
    disconnect(speech_, nullptr, this, nullptr);
}

bool QtSpeechSynth::inErrorState() const
{
  return !speech_ || speech_->state() == QTextToSpeech::Error;
}

double QtSpeechSynth::engineRate(int32_t wordsPerMinute)
{
  // 250 words per minute give 0.5; 350 would give 1.5 and is held at 1.0.
  return std::clamp((double(wordsPerMinute) - 200.0) / 100.0, -1.0, 1.0);
}

float QtSpeechSynth::ownRate() const
{
  return speech_ ? float(200.0 + 100.0 * speech_->rate()) : 200.0f;
}

void QtSpeechSynth::setRate(int32_t wordsPerMinute)
{
  if (speech_)
    speech_->setRate(engineRate(wordsPerMinute));
}

std::vector<QtSpeechSynth::Piece> QtSpeechSynth::pieces(const QString& text,
                                                        const std::vector<uint32_t>& pageBreaks)
{
  std::vector<Piece> out;
  auto isBreak = [&](int32_t i) {
    return std::find(pageBreaks.begin(), pageBreaks.end(), uint32_t(i)) != pageBreaks.end();
  };
  int32_t begin = 0;
  const int32_t n = int32_t(text.size());
  auto cut = [&](int32_t end) {
    // A blank stretch makes no piece, but begin still moves past it.
    if (end > begin && !text.mid(begin, end - begin).trimmed().isEmpty())
      out.push_back({begin, end - begin});
    begin = end;
  };
  for (int32_t i = 0; i < n; ++i) {
    if (i > begin && isBreak(i))
      cut(i);
    const QChar c = text[i];
    // A mark counts as a sentence end only before a space or at the end of the text, so "3.5"
    // stays whole. "Hi. Yes" gives {0, 3} and {3, 4}, the second with its leading space.
    if ((c == u'.' || c == u'!' || c == u'?') && (i + 1 == n || text[i + 1].isSpace()))
      cut(i + 1);
  }
  cut(n);
  return out;
}

bool QtSpeechSynth::start(const QString& text, const std::vector<uint32_t>& pageBreaks)
{
  if (active_ || inErrorState())
    return false;
  text_ = text;
  const auto all = pieces(text, pageBreaks);
  queue_.assign(all.begin(), all.end());
  if (queue_.empty())
    return false;
  active_ = true;
  sayNext();
  return true;
}

void QtSpeechSynth::sayNext()
{
  if (queue_.empty()) {
    // Cleared before the delegate is told, so that it may start the next text from within the
    // callback.
    active_ = false;
    if (auto* d = delegate())
      d->speechDidFinish(true);
    return;
  }
  const Piece piece = queue_.front();
  queue_.pop_front();
  const QString said = text_.mid(piece.start, piece.length);
  // The piece's first word stands for its position, with no length, so
  // that a resume says the interrupted piece again from its start.
  int32_t first = 0;
  while (first < said.size() && said[first].isSpace())
    ++first;
  if (auto* d = delegate())
    d->speechWillSpeakWord(piece.start + first, 0, text_);
  // The delegate may have called stopNow during the callback; the piece is then not said.
  if (!active_)
    return;
  saying_ = true;
  // Plain text only: the engine gets the words, never a markup mode or a
  // command line.
  speech_->say(said);
}

void QtSpeechSynth::onState()
{
  const auto state = speech_->state();
  if (state == QTextToSpeech::Error && active_) {
    queue_.clear();
    active_ = false;
    saying_ = false;
    if (auto* d = delegate())
      d->speechDidFinish(false);
    return;
  }
  if (state == QTextToSpeech::Speaking)
    saying_ = true;
  // A Ready state without a piece under way, as after stopNow, must not advance the queue.
  if (state == QTextToSpeech::Ready && saying_ && active_) {
    saying_ = false;
    sayNext();
  }
}

void QtSpeechSynth::stopNow()
{
  if (!active_)
    return;
  // The flags fall before the engine stops, so that the Ready state it then reports does not count
  // as a finished piece.
  queue_.clear();
  active_ = false;
  saying_ = false;
  speech_->stop();
  if (auto* d = delegate())
    d->speechDidFinish(false);
}
