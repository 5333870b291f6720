// A save panel for tests that chooses the path in gChosenPath without
// showing anything; install it with DVSetFilePanelFactories(nullptr,
// &choosingPanel).
#pragma once

#include "DVAPI/DVAppDialogs.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>

namespace test_panels {

inline QString gChosenPath;

class ChoosingPanel final : public DVFilePanel {
public:
  ChoosingPanel() { dialog_.setObjectName(QStringLiteral("savePanel")); }
  QDialog& dialog() override { return dialog_; }
  QStringList chosenPaths() const override { return {gChosenPath}; }
  int16_t chosenFilterIndex() const override { return 0; }

private:
  QDialog dialog_;
};

inline std::unique_ptr<DVFilePanel> choosingPanel(const _t_DVOpenSaveDialogParams*, int16_t)
{
  return std::make_unique<ChoosingPanel>();
}

} // namespace test_panels
