// The page numbering dialog: for all pages, the selected span or a typed
// range, either a new numbering section (style, prefix, start) or the
// numbering before the run extended over it, with a sample of the labels.
#pragma once

#include "BuildinPanel/Thumbnail/YSPageDialogController.h"

class YSPageNumberingWindowController : public YSPageDialogController {
  Q_OBJECT

public:
  YSPageNumberingWindowController();

  // Refuses text that is not a whole number from 1 to 2,147,483,647.
  static bool parseStart(const QString& text, int32_t* start);

  void updateSample();

  KeyboardNavigationButton* radioNewSect() const { return radioNewSect_; }
  KeyboardNavigationButton* radioExtend() const { return radioExtend_; }
  KeyboardNavigationComboBox* popupStyle() const { return popupStyle_; }
  KeyboardNavigationTextField* editPrefix() const { return editPrefix_; }
  KeyboardNavigationTextField* editStart() const { return editStart_; }
  QLabel* labelSample() const { return labelSample_; }

protected:
  void resetControls() override;
  void initDialog() override;
  void radioClicked(QObject* sender) override;
  bool validate() override;
  void operate() override;

private:
  bool checkPages(int32_t* from, int32_t* to);
  bool checkStart(int32_t* start);
  void enableNewSect(bool enable);
  void enableRadioExtend(bool enable);
  void enableSample(bool enable);

  QButtonGroup* sectGroup_ = nullptr;
  KeyboardNavigationButton* radioNewSect_ = nullptr;
  KeyboardNavigationButton* radioExtend_ = nullptr;
  QLabel* labelExtend_ = nullptr;
  QLabel* labelStyle_ = nullptr;
  KeyboardNavigationComboBox* popupStyle_ = nullptr;
  QLabel* labelPrefix_ = nullptr;
  KeyboardNavigationTextField* editPrefix_ = nullptr;
  QLabel* labelStart_ = nullptr;
  KeyboardNavigationTextField* editStart_ = nullptr;
  QLabel* labelSampleHint_ = nullptr;
  QLabel* labelSample_ = nullptr;

  int32_t from_ = 0;
  int32_t to_ = 0;
  int32_t start_ = 1;
  bool extend_ = false;
};
