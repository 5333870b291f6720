// Draws the ring of a view whose own ring would be clipped (a collection
// view in its scroll area), laid over that view.
#pragma once

#include <QPointer>
#include <QWidget>

class KeyboardNavigationFocusRingWrapperView : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QWidget* containedView READ containedView WRITE setContainedView)

public:
  explicit KeyboardNavigationFocusRingWrapperView(QWidget* parent = nullptr);

  QWidget* containedView() const { return mContainedView; }
  void setContainedView(QWidget* view) { mContainedView = view; }

  Q_INVOKABLE bool isNavigationEnabled() const;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QPointer<QWidget> mContainedView;
};
