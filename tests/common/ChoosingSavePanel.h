// File panels for tests that choose without showing anything. The save
// panel chooses gChosenPath; install it with DVSetFilePanelFactories(nullptr,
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

// An open panel ("openPanel") that chooses gChosenPaths; install it with
// DVSetFilePanelFactories(&choosingOpenPanel, nullptr).
inline QStringList gChosenPaths;

class ChoosingOpenPanel final : public DVFilePanel {
public:
  ChoosingOpenPanel() { dialog_.setObjectName(QStringLiteral("openPanel")); }
  QDialog& dialog() override { return dialog_; }
  QStringList chosenPaths() const override { return gChosenPaths; }
  int16_t chosenFilterIndex() const override { return 0; }

private:
  QDialog dialog_;
};

inline std::unique_ptr<DVFilePanel> choosingOpenPanel(const _t_DVOpenSaveDialogParams*, int16_t)
{
  return std::make_unique<ChoosingOpenPanel>();
}

} // namespace test_panels
