// The destination part of the GoTo-family action dialogs: a page with a
// zoom choice, or a named destination. The zoom choices read a destination
// and write one back by this table (the last item exists only while it is
// needed):
//   0 fit page    "Fit" and unknown fits   -> "Fit"
//   1 actual size "XYZ" at 100 %           -> "XYZ" 100 %
//   2 fit width   "FitH"                   -> "FitH"
//   3 fit visible "FitB", "FitBH", "FitBV" -> "FitBH"
//   4 inherit     "XYZ" zoom 0             -> "XYZ" zoom 0
//   5 fit height  "FitV"                   -> "FitV"
//   6 custom      other "XYZ", "FitR"      -> "XYZ" at the kept zoom
#pragma once

#include "DVAPI/DVDestInfo.h"

#include <folvane/types.h>

#include <QObject>
#include <QString>

#include <cstdint>

class KeyboardNavigationButton;
class KeyboardNavigationComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;
class YSPageLabels;

inline constexpr int kZoomChoiceCustom = 6;

// The record's name as text; empty without one.
QString YuDestNameText(const _t_DVDestInfo& info);
// The choice that shows a destination.
int YuZoomIndexForDest(const _t_DVDestInfo& info);
// Writes the fit type (and, where the table says so, the zoom) of a choice;
// any unknown index is written as actual size.
void YuApplyZoomIndex(int index, DUFixed customZoom, _t_DVDestInfo* info);

class YSDestFields : public QObject {
  Q_OBJECT

public:
  // The controls are made as children of parent, laid out in grid().
  explicit YSDestFields(QWidget* parent);

  QGridLayout* grid() const { return grid_; }

  void enablePage(bool enable);
  void enableName(bool enable);
  // Page controls for the page kind, name controls for the name kind.
  void radioClicked();
  // The page kind (true) or the name kind.
  void selectKind(bool page);

  // The count after the page field and the page's text, through labels.
  void showPage(const YSPageLabels& labels, int32_t page, int32_t pageCount);
  // Selects the zoom choice, adding or removing the custom item.
  void showZoom(const _t_DVDestInfo& info);
  // Empty shows "not specified".
  void showName(const QString& name);
  // The chosen name; empty while none is chosen.
  QString chosenName() const;

  // The named destinations of doc offered to choose from.
  void browseName(DDDoc doc);

  // Reads the fields into info (size 48): the page kind checks the page
  // against labels and pageCount, with alerts, and takes zoom and rect as
  // given before the choice writes its fit; the name kind needs a chosen
  // name. False leaves the focus where the user must act.
  bool readDest(_t_DVDestInfo* info, const YSPageLabels* labels, int32_t pageCount,
                DUFixed currentZoom, const _t_DUFixedRect& rect) const;

  QRadioButton* radioPage = nullptr;
  QRadioButton* radioName = nullptr;
  QLabel* labelPage = nullptr;
  QLineEdit* editPage = nullptr;
  QLabel* labelOf = nullptr;
  QLabel* labelCount = nullptr;
  QLabel* labelZoom = nullptr;
  KeyboardNavigationComboBox* popupZoom = nullptr;
  QLabel* labelName = nullptr;
  QLabel* labelNameVal = nullptr;
  KeyboardNavigationButton* btnBrowse = nullptr;
  DUFixed customZoom = 0;

private:
  QGridLayout* grid_ = nullptr;
};
