// The controller of one view: builds the view on first access and may take
// key equivalents that no view inside took.
#pragma once

#include <QObject>
#include <QPointer>

class QKeyEvent;
class QWidget;

class YSViewController : public QObject {
  Q_OBJECT

public:
  explicit YSViewController(QObject* parent = nullptr);
  // Deletes the view when it is still alive.
  ~YSViewController() override;

  QWidget* view();
  bool isViewLoaded() const { return !view_.isNull(); }

  // Runs before the view is put on screen by its container.
  virtual void viewWillAppear() {}
  // True when the controller handled the key.
  virtual bool performKeyEquivalent(QKeyEvent* event);

protected:
  // Makes the view; called once, from view().
  virtual QWidget* loadView() = 0;

private:
  QPointer<QWidget> view_;
};
