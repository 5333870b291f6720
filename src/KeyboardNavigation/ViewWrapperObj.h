// One entry of a key-view loop: the view and, when its ring is drawn by an
// enclosing scroll area, that scroll area.
#pragma once

#include <QPointer>
#include <QWidget>

class ViewWrapperObj {
public:
  void setView(QWidget* view, QWidget* wrapperScroll);
  QWidget* view() const { return mView; }
  QWidget* wrapperScroll() const { return mWrapperScroll; }
  void enable();
  void disable();

private:
  QPointer<QWidget> mView;
  QPointer<QWidget> mWrapperScroll;
};
