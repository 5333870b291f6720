// What the print dialog and its page-handling panels tell each other; every
// member may be left as it is.
#pragma once

class QObject;

class PrintDataDelegate {
public:
  virtual ~PrintDataDelegate() = default;
  // Once after creation, before the panel shows.
  virtual void InitPrintData() {}
  // The user leaves this panel for another mode.
  virtual void Deactivated() {}
  // The user switches to this panel.
  virtual void Activated() {}
  // Show the record's values again.
  virtual void RefreshState() {}
  // Commit what is being typed (before OK).
  virtual void GatherEditingValue() {}
  // Panel to dialog: the record was changed.
  virtual void OnPrintDataChanged(QObject* sender) { (void)sender; }
};
