// The dialog that edits an attachment's description.
#pragma once

#include <QDialog>

class QLineEdit;

class YSAttachDescDlg final : public QDialog {
  Q_OBJECT
public:
  enum { kClosed = -1001 };
  YSAttachDescDlg();
  // 1 OK, 0 Cancel, kClosed when the window was closed otherwise.
  int runModal(const QString& text);
  QString getDescription() const;
  QLineEdit* editDesc() const { return editDesc_; }
  // Escape or the window's close button.
  void reject() override { done(kClosed); }

private:
  QLineEdit* editDesc_;
};
