// The open panel: a file dialog restricted to the file type chosen in its
// pop-up, built from the viewer's dialog record.
#pragma once

#include "DVAPI/DVAppDialogs.h"
#include "KeyboardNavigation/KeyboardNavigationWindowController.h"

#include <QList>
#include <QStringList>

#include <cstdint>
#include <memory>

class KeyboardNavigationComboBox;
class QFileDialog;

class YSOpenPanel : public KeyboardNavigationWindowController, public DVFilePanel {
  Q_OBJECT

public:
  YSOpenPanel();
  YSOpenPanel(const _t_DVOpenSaveDialogParams* params, const int16_t* chosenFilterIndex);
  ~YSOpenPanel() override;

  // The viewer's open panel factory; filterIndex counts from 0.
  static std::unique_ptr<DVFilePanel> create(const _t_DVOpenSaveDialogParams* params,
                                             int16_t filterIndex);

  // Nothing without a record; chosenFilterIndex may be null.
  void initialize(const _t_DVOpenSaveDialogParams* params, const int16_t* chosenFilterIndex);
  void loadFilters(const _t_DVOpenSaveDialogParams* params);
  void fileTypeChange();
  // 1 OK, 0 Cancel.
  int64_t runModal();
  // From 0; -1 when the types are not restricted.
  int16_t chosenFilterIndex() const override;
  QStringList URLs() const;

  QDialog& dialog() override;
  QStringList chosenPaths() const override { return URLs(); }

  QFileDialog* panel() const { return mPanel.get(); }
  QWidget* accessoryView() const { return mAccessoryView; }
  KeyboardNavigationComboBox* btnFilter() const { return mBtnFilter; }
  const QStringList& allowedFileTypes() const { return mAllowedTypes; }

  QStringList titles;
  QList<QStringList> filters;

private:
  void create();
  void setAllowedTypes(const QStringList& extensions);

  std::unique_ptr<QFileDialog> mPanel;
  QWidget* mAccessoryView = nullptr;
  KeyboardNavigationComboBox* mBtnFilter = nullptr;
  QStringList mAllowedTypes;
};
