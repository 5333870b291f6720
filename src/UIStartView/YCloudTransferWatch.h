// What every cloud transfer under the shared progress window has in common:
// the window's text and duration, the transfer state while it runs, the
// poll that notices the window's Cancel, progress in 32-bit steps, and one
// end, by the answer or by Cancel. A cancelled transfer is not stopped in
// the cloud library; its late answer finds the watch finished.
#pragma once

#include <QObject>

#include <cstdint>

class QTimer;
struct _t_ProgressMonitor;

class YCloudTransferWatch : public QObject {
  Q_OBJECT
public:
  static constexpr int kPollInterval = 500;

  // Takes the application's progress window and shows the text of that key.
  explicit YCloudTransferWatch(const char* textKey, QObject* parent = nullptr);
  // Gone while running: the window ends and other transfers may start.
  ~YCloudTransferWatch() override;

  void setDuration(qint64 total);
  // Starts the poll and sets the transfer state.
  void start(int64_t state);
  // Shows the window modally; with the application's window this returns
  // only once the transfer has ended. Nothing once it has ended.
  void runModal();
  // Nothing once finished; Cancel chosen: the transfer ends as cancelled.
  void progress(qint64 soFar, qint64 total);
  // The answer: false when it came after the end (to be ignored); else the
  // poll stops, the state goes back to idle and the window ends.
  bool finish();
  void poll();

  bool finished() const { return finished_; }
  bool wasCancelled() const { return cancelled_; }
  QTimer* pollTimer() const { return pollTimer_; }

  // The poll's period for watches made afterwards (tests; 0 restores
  // kPollInterval).
  static void setDefaultPollInterval(int ms);

  // What the monitor is given for a 64-bit byte count: the count while it
  // fits 32 bits, else KiB of it, so totals of 2 GiB and more still show.
  static int32_t monitorValue(qint64 bytes, qint64 total);

signals:
  // Once, by the answer or by Cancel.
  void ended();
  void cancelled();

private:
  void cancel();
  // Whether the window's Cancel was chosen.
  bool cancelChosen() const;
  void endMonitor();

  const _t_ProgressMonitor* monitor_ = nullptr;
  void* monitorData_ = nullptr;
  QTimer* pollTimer_ = nullptr;
  bool started_ = false;
  bool finished_ = false;
  bool cancelled_ = false;
};
