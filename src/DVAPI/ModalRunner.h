// Every modal dialog runs through one runner: the product's calls exec(),
// tests install one that answers from a script.
#pragma once

class QDialog;

class ModalRunner {
public:
  virtual ~ModalRunner() = default;
  // Runs the dialog modally and answers its result code.
  virtual int run(QDialog& dialog) = 0;

  static ModalRunner& current();
  // Not owned; null restores the product's runner. Answers the previous
  // installed runner.
  static ModalRunner* install(ModalRunner* runner);
};

// Gives the dialog the application's appearance and runs it between
// DVAppBeginModal and DVAppEndModal.
int DVRunModalDialog(QDialog& dialog);
