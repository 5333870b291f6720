// What the page controls share: a page of a count, a previous and a next
// button enabled by the page, and the control's own enabled state. A step
// either goes to whoever is connected to the step's signal, which then
// owns the page, or changes the page here and announces action().
#pragma once

#include <QAbstractButton>
#include <QMetaMethod>
#include <QPointer>
#include <QWidget>

class YSPageStepControl : public QWidget {
  Q_OBJECT

public:
  explicit YSPageStepControl(QWidget* parent = nullptr);

  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  int64_t pageNum() const { return pageNum_; }
  int64_t numPages() const { return numPages_; }
  // Each revalidates the control when the value changes.
  void setPageNum(int64_t page);
  void setNumPages(int64_t count);

  // Buttons by page; the texts through the subclass.
  void validate();
  void prevPage();
  void nextPage();

  QAbstractButton* btnPrev() const { return btnPrev_; }
  QAbstractButton* btnNext() const { return btnNext_; }

signals:
  // The control changed its page itself.
  void action(YSPageStepControl* control);
  // Sent by the buttons in place of changing the page, while connected.
  void actionPrevPage(YSPageStepControl* control);
  void actionNextPage(YSPageStepControl* control);

protected:
  void setButtons(QAbstractButton* prev, QAbstractButton* next);
  // Validation of the texts: in range, or not (disabled or out of range).
  virtual void validateTexts(bool inRange) = 0;
  // The controls that follow the enabled state.
  virtual QList<QWidget*> controls() const;
  // Goes to a typed page: the invalid-page alert outside 1 to numPages
  // (with alertText), nothing at the current page, else the page and the
  // action. False when the alert showed.
  bool goToTypedPage(int64_t page, const QString& alertText);
  void sendAction();
  // Whether a receiver is connected to the signal, which then replaces
  // what the control would do itself.
  template <class Signal> bool handsOver(Signal signal) const
  {
    return isSignalConnected(QMetaMethod::fromSignal(signal));
  }

private:
  void step(int delta);

  QPointer<QAbstractButton> btnPrev_;
  QPointer<QAbstractButton> btnNext_;
  bool enabled_ = true;
  int64_t pageNum_ = 0;
  int64_t numPages_ = 0;
};

// The platform integer value of a text: its leading integer, 0 without one.
int64_t YSLeadingInteger(const QString& text);
