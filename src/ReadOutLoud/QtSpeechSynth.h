// The synthesizer over QTextToSpeech: speech-dispatcher when present, else
// flite. Qt reports no words, so the text is said in sentence pieces that
// never cross a page, each reporting its first word as it starts.
#pragma once

#include "SpeechSynth.h"

#include <QObject>
#include <QStringList>

#include <deque>

class QTextToSpeech;

class QtSpeechSynth : public QObject, public SpeechSynth {
public:
  QtSpeechSynth();
  ~QtSpeechSynth() override;

  bool start(const QString& text, const std::vector<uint32_t>& pageBreaks) override;
  void stopNow() override;
  bool speaking() const override { return active_; }
  float ownRate() const override;
  void setRate(int32_t wordsPerMinute) override;
  bool inErrorState() const override;

  // 100..300 words per minute onto -1..1, 200 the engine's normal rate.
  static double engineRate(int32_t wordsPerMinute);

  struct Piece {
    int32_t start = 0;
    int32_t length = 0;
  };
  // Sentence pieces of the text, cut at every page break as well.
  static std::vector<Piece> pieces(const QString& text, const std::vector<uint32_t>& pageBreaks);

private:
  void sayNext();
  void onState();

  QTextToSpeech* speech_ = nullptr;
  QString text_;
  std::deque<Piece> queue_;
  bool active_ = false;
  bool saying_ = false;
};
