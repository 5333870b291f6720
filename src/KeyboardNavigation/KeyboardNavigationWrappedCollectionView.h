// A collection view whose ring is drawn by a view laid over it, so that its
// scroll area does not clip the ring.
#pragma once

#include <QListView>
#include <QPointer>

class KeyboardNavigationWrappedCollectionView : public QListView {
  Q_OBJECT
  Q_PROPERTY(QWidget* containerView READ containerView)

public:
  explicit KeyboardNavigationWrappedCollectionView(QWidget* parent = nullptr);

  QWidget* containerView() const { return mContainerView; }
  void createFocusRingWrapperView();

  // The ring type carries the navigation state; the handle switches it.
  Q_INVOKABLE bool isNavigationEnabled() const;
  Q_INVOKABLE void noteFocusRingMaskChanged();

protected:
  bool event(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  void syncContainer();

  QPointer<QWidget> mContainerView;
};
