// The floating progress panel of a print job. The job does not return to
// the event loop while it prints: every update also looks for a click on
// Cancel, and user input meanwhile reaches nothing else.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <folvane/notify.h>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

class QLabel;
class QProgressBar;
class QPushButton;

class PrintStatusPanelController : public QWidget {
  Q_OBJECT
public:
  // Range 0 to 100, position 0.
  static std::unique_ptr<PrintStatusPanelController> Create(void* job, bool supportBackPrint);
  ~PrintStatusPanelController() override;

  void SetCancelPrinting(bool* cancel) { mpbCancelPrinting = cancel; }
  void SetStartCondition(std::mutex* lock, std::condition_variable* condition)
  {
    startLock_ = lock;
    mCondition = condition;
  }
  // Shown only over a visible active frame window.
  void Show();
  // Negative start or end leaves the range, a negative current the
  // position, an empty text the name.
  void SetProgress(int32_t current, const QString& text, int32_t start, int32_t end);
  void CheckCancel() { UpdateState(); }
  bool hasShowed() const { return hasShown; }
  void Close();
  // Tells listeners that the document was printed.
  void FileDidPrint(DVDoc doc);
  void FilePrintComplete() {}

  uint32_t mStart() const { return m_nStart; }
  uint32_t mEnd() const { return m_nEnd; }
  uint32_t mCurrent() const { return m_nCurrent; }
  QProgressBar* progressView() const { return progressView_; }
  QLabel* labelDetail() const { return labelDetail_; }
  QPushButton* btnCancel() const { return btnCancel_; }

signals:
  // After each update, once the controls show it.
  void progressChanged(uint32_t current);

private:
  PrintStatusPanelController(void* job, bool supportBackPrint);
  void windowDidLoad();
  void UpdateProgress(bool poll);
  void UpdateRange();
  void UpdateCurrent();
  void UpdateStaticText();
  void UpdateCancel();
  void UpdateState();
  void OnClickCancel();
  bool eventFilter(QObject* watched, QEvent* event) override;

  void* mPdfPrint;
  bool mSupportBackPrint;
  bool* mpbCancelPrinting = nullptr;
  bool lockUpdate = false;
  bool hasShown = false;
  bool m_updateStartEnd = false, m_updateCurrent = false, m_updateText = false;
  uint32_t m_nStart = 0, m_nEnd = 100, m_nCurrent = 0;
  QString mText;
  std::mutex* startLock_ = nullptr;
  std::condition_variable* mCondition = nullptr;
  bool polling_ = false;
  QProgressBar* progressView_;
  QLabel* labelDetail_;
  QPushButton* btnCancel_;
};
