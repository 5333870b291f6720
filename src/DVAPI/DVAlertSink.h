// Where viewer alerts are shown. The alert window installs itself here, and
// tests install a scripted sink in its place. Without a sink an alert is
// printed and answers 0, as a window closed without a button would.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

struct DVAlertRequest {
  // Null: the alert window's default title.
  QString title;
  // 1 stop, 2 warning, 3 note, 4 question; other values show no icon.
  int32_t iconType = 0;
  // Null: no message.
  QString message;
  // One to three captions in order; the first is the default button, and
  // with more than one the last also answers Escape.
  QStringList buttons;
  bool beep = false;
  bool checkBoxShown = false;
  QString checkBoxTitle;
  // In: the initial state; out: the state when the alert closed.
  bool checkBoxChecked = false;
};

class DVAlertSink {
public:
  virtual ~DVAlertSink() = default;
  // Runs the alert modally; answers 1, 2 or 3 for the button pressed, 0 for
  // anything else.
  virtual int16_t runAlert(DVAlertRequest& request) = 0;
};

// Installs a sink (not owned); null restores the printing one. Answers the
// previous installed sink.
DVAlertSink* DVInstallAlertSink(DVAlertSink* sink);
DVAlertSink& DVCurrentAlertSink();

// Counts the open modal windows around every alert (DVAppBeginModal and
// DVAppEndModal once the application object is there).
using DVModalProc = void (*)(void* window);
void DVAlertSetModalProcs(DVModalProc begin, DVModalProc end);

// Shows the request between the modal procedures and answers the button.
int16_t DVRunAlert(DVAlertRequest& request);
