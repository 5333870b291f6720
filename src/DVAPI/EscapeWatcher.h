// Notes Escape key presses for the cancel procedure without taking them
// from the queue: every event still reaches its receiver.
#pragma once

#include <QObject>

class EscapeWatcher final : public QObject {
public:
  static EscapeWatcher& shared();
  // Starts watching (once) and forgets any Escape seen so far.
  void arm();
  // Whether Escape was pressed since arm() or the last take; forgets it.
  bool takeEscape();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  EscapeWatcher() = default;
  bool installed_ = false;
  bool seen_ = false;
};
