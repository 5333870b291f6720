// The Save As panel of the capture: PNG first, named "Capture", and kept
// above the capture panel whatever level it is asked to take.
#pragma once

#include <QFileDialog>

class CYCaptureSavePanel : public QFileDialog {
  Q_OBJECT

public:
  explicit CYCaptureSavePanel(QWidget* parent = nullptr);

  // Stays on top with the capture panel, whatever level is asked.
  void setLevel(int level);
};
