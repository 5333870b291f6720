// The frame the portfolio's one-line dialogs share: a label, the input line,
// OK (the default) and Cancel. Each dialog gives its texts, its typing
// filter and its check on OK.
#pragma once

#include "KeyboardNavigation/KeyboardNavigationWindowController.h"

#include <QString>

#include <cstdint>
#include <memory>

class KeyboardNavigationButton;
class KeyboardNavigationPanel;
class KeyboardNavigationTextField;
class QLabel;

class PortfolioLineWindowController : public KeyboardNavigationWindowController {
  Q_OBJECT

public:
  ~PortfolioLineWindowController() override;

  // 1 after a successful OK, 0 after Cancel or the close box.
  int64_t runModal();
  void OnClickOK();
  void OnClickCancel();

  QWidget* panel() const;
  KeyboardNavigationTextField* nameValue() const { return mNameValue; }
  QLabel* nameLabel() const { return mNameLabel; }

protected:
  // Builds the window named objectName with its title, label and input.
  PortfolioLineWindowController(const char* objectName, const QString& title, const QString& label,
                                const QString& input);

  // The input passes; a refusal shows its own note.
  virtual bool checkOnOK(const QString& text) = 0;
  // Units kept while typing; negative: no limit.
  virtual qsizetype typingLimit() const { return -1; }
  // Dialogs that filter typing call this once built; the others take what
  // is typed as it stands.
  void filterTyping();

  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void controlTextDidChange();

  int64_t ret = 0;
  std::unique_ptr<KeyboardNavigationPanel> mPanel;
  QLabel* mNameLabel = nullptr;
  KeyboardNavigationTextField* mNameValue = nullptr;
  KeyboardNavigationButton* mOkButton = nullptr;
  KeyboardNavigationButton* mCancelButton = nullptr;
};
