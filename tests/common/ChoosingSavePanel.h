// File panels for tests that choose without showing anything. The save
// panel chooses gChosenPath; install it with DVSetFilePanelFactories(nullptr,
// &choosingPanel), or &choosingTypedPanel to answer the type it was shown
// with.
#pragma once

#include "Common/StringConv.h"
#include "DVAPI/DVAppDialogs.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>

namespace test_panels {

inline QString gChosenPath;

class ChoosingPanel final : public DVFilePanel {
public:
  explicit ChoosingPanel(int16_t filterIndex = 0) : filterIndex_(filterIndex)
  {
    dialog_.setObjectName(QStringLiteral("savePanel"));
  }
  QDialog& dialog() override { return dialog_; }
  QStringList chosenPaths() const override { return {gChosenPath}; }
  int16_t chosenFilterIndex() const override { return filterIndex_; }

private:
  QDialog dialog_;
  int16_t filterIndex_;
};

inline std::unique_ptr<DVFilePanel> choosingPanel(const _t_DVOpenSaveDialogParams*, int16_t)
{
  return std::make_unique<ChoosingPanel>();
}

// The type the typed save panel was shown with (counted from 1) and the
// name it proposed.
inline int16_t gShownFilter = -1;
inline QString gProposedName;

inline std::unique_ptr<DVFilePanel> choosingTypedPanel(const _t_DVOpenSaveDialogParams* params,
                                                       int16_t filterIndex)
{
  gShownFilter = filterIndex;
  gProposedName = params ? NSStringFromASText(params->initialFileName) : QString();
  // Shown with the type counted from 1, answered from 0.
  return std::make_unique<ChoosingPanel>(int16_t(filterIndex - 1));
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
