// What the page controls share: a page of a count, a previous and a next
// button enabled by the page, and the control's own enabled state. A step
// either goes to the step action, which then owns the page, or changes the
// page here and sends the control's action.
#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <functional>

class YSPageStepControl : public QWidget {
  Q_OBJECT

public:
  using Action = std::function<void(YSPageStepControl*)>;

  explicit YSPageStepControl(QWidget* parent = nullptr);

  // Sent when the control changed its page itself; null sends nothing.
  void setAction(Action action) { action_ = std::move(action); }
  // Sent by the buttons in place of changing the page, when set.
  void setActionPrevPage(Action action) { actionPrevPage_ = std::move(action); }
  void setActionNextPage(Action action) { actionNextPage_ = std::move(action); }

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

private:
  void step(int delta);

  QPointer<QAbstractButton> btnPrev_;
  QPointer<QAbstractButton> btnNext_;
  bool enabled_ = true;
  int64_t pageNum_ = 0;
  int64_t numPages_ = 0;
  Action action_;
  Action actionPrevPage_;
  Action actionNextPage_;
};

// The platform integer value of a text: its leading integer, 0 without one.
int64_t YSLeadingInteger(const QString& text);
