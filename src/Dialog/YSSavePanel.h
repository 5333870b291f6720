// The save panel: a file dialog restricted to the file type chosen in its
// pop-up, with an optional label and a settings button through which a
// filter asks for its options while the panel stays open.
#pragma once

#include "DVAPI/DVAppDialogs.h"
#include "KeyboardNavigation/KeyboardNavigationWindowController.h"

#include <QList>
#include <QStringList>

#include <cstdint>
#include <memory>

class KeyboardNavigationButton;
class KeyboardNavigationComboBox;
class QFileDialog;
class QLabel;

class YSSavePanel : public KeyboardNavigationWindowController, public DVFilePanel {
  Q_OBJECT

public:
  YSSavePanel();
  YSSavePanel(const _t_DVOpenSaveDialogParams* params, const int16_t* chosenFilterIndex);
  ~YSSavePanel() override;

  // The viewer's save panel factory; filterIndex counts from 1.
  static std::unique_ptr<DVFilePanel> create(const _t_DVOpenSaveDialogParams* params,
                                             int16_t filterIndex);

  // Nothing without a record; the record is borrowed until the panel goes.
  // chosenFilterIndex (may be null) names the record's filter from 1.
  void initialize(const _t_DVOpenSaveDialogParams* params, const int16_t* chosenFilterIndex);
  void loadFilters(const _t_DVOpenSaveDialogParams* params);
  void fileTypeChange();
  // 1 OK, 0 Cancel.
  int64_t runModal();
  // The record's filter of the chosen type, from 0; -1 when the types are
  // not restricted.
  int16_t chosenFilterIndex() const override;
  QString URL() const;
  void onSettingClicked();
  void updateSettingBtnState();

  QDialog& dialog() override;
  QStringList chosenPaths() const override;

  QFileDialog* panel() const { return mPanel.get(); }
  QWidget* accessoryView() const { return mAccessoryView; }
  QLabel* label() const { return mLabel; }
  KeyboardNavigationComboBox* btnFileTypes() const { return mBtnFileTypes; }
  KeyboardNavigationButton* btnSetting() const { return mBtnSetting; }
  const QStringList& allowedFileTypes() const { return mAllowedTypes; }

  QStringList titles;
  QList<QStringList> filters;
  // For each title the index of the record's filter it came from; the
  // all-files entry has none.
  QList<int> filterIndexs;

private:
  void create();
  void setAllowedTypes(const QStringList& extensions);
  // The record's filter of the selected entry, or null.
  _t_DVFileFilterRec* selectedFilter() const;

  const _t_DVOpenSaveDialogParams* mParams = nullptr;
  bool mShowSetting = false;
  std::unique_ptr<QFileDialog> mPanel;
  QWidget* mAccessoryView = nullptr;
  QLabel* mLabel = nullptr;
  KeyboardNavigationComboBox* mBtnFileTypes = nullptr;
  KeyboardNavigationButton* mBtnSetting = nullptr;
  QStringList mAllowedTypes;
};
