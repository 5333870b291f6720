// The "UnitGrid" preference page: the page unit, the grid's spacing,
// offsets, subdivisions and line colours, and the guides colour. The page
// holds its values in the chosen unit; the preferences hold points.
#pragma once

#include "CommandUI/YSPrefView.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class YSColorButton;

class YSPrefUnitGridViewController : public QObject, public YSPrefViewController {
  Q_OBJECT

public:
  static constexpr int kSubdivisionsMin = 1;
  static constexpr int kSubdivisionsMax = 999;
  // Which page unit each pop-up item stands for.
  static constexpr int32_t kItemUnits[4] = {0, 1, 3, 2};

  YSPrefUnitGridViewController();

  QWidget* view() override;
  // The four dimensions, then the subdivisions; the first refused field
  // gets its last accepted value back and the focus.
  bool checkData() override;
  bool updateData() override;

  // Converts the working values to unit, first taking the value being typed
  // into a dimension field when it lies within that field's limits.
  void setUnit(int32_t unit);
  void popupButtonClicked();
  // Whether field may be left; a refused field shows its last accepted
  // value, selected.
  bool textShouldEndEditing(QLineEdit* field);
  // The left field's value becomes its working value.
  void textDidEndEditing(QLineEdit* field);

  int32_t unit() const { return unit_; }
  const QString& unitStr() const { return unitStr_; }
  double gridWidth() const { return values_[kWidth]; }
  double gridMinSize() const { return gridMinSize_; }
  double gridMaxSize() const { return gridMaxSize_; }
  int32_t subdivisions() const { return subdivisions_; }

  QComboBox* popupUnit() const { return popupUnit_; }
  QLineEdit* editGridWidth() const { return edits_[kWidth]; }
  QLineEdit* editGridHeight() const { return edits_[kHeight]; }
  QLineEdit* editGridOffsetLeft() const { return edits_[kOffsetLeft]; }
  QLineEdit* editGridOffsetTop() const { return edits_[kOffsetTop]; }
  QLineEdit* editSubdivisions() const { return editSubdivisions_; }
  QDoubleSpinBox* spinGridWidth() const { return spins_[kWidth]; }
  QSpinBox* spinSubdivisions() const { return spinSubdivisions_; }
  QLabel* labelUnit(int index) const { return labelUnits_[index]; }
  YSColorButton* btnGridLineColor() const { return btnGridLineColor_; }
  YSColorButton* btnGridLineMinorColor() const { return btnGridLineMinorColor_; }
  YSColorButton* btnGuideColor() const { return btnGuideColor_; }

protected:
  // Leaving a field runs its check; a refused field keeps the focus.
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  enum Dimension { kWidth, kHeight, kOffsetLeft, kOffsetTop, kDimensionCount };

  void viewDidLoad();
  void updateGridControls();
  void updateStepperIncrement();
  void stepperClicked(int dimension);
  void subdivisionsStepperClicked();
  double minimum(int dimension) const;
  double maximum(int dimension) const;
  int dimensionOf(const QLineEdit* field) const;
  bool checkDimension(int dimension);
  bool checkSubdivisions();
  void refuse(QLineEdit* field, const QString& lastAccepted);

  QPointer<QWidget> view_;
  QComboBox* popupUnit_ = nullptr;
  QLineEdit* edits_[kDimensionCount] = {};
  QDoubleSpinBox* spins_[kDimensionCount] = {};
  QLineEdit* editSubdivisions_ = nullptr;
  QSpinBox* spinSubdivisions_ = nullptr;
  QLabel* labelUnits_[4] = {};
  YSColorButton* btnGridLineColor_ = nullptr;
  YSColorButton* btnGridLineMinorColor_ = nullptr;
  YSColorButton* btnGuideColor_ = nullptr;

  int32_t unit_ = 0;
  QString unitStr_;
  double values_[kDimensionCount] = {};
  double gridMinSize_ = 1;
  double gridMaxSize_ = 1000;
  double gridMinOffset_ = 0;
  double gridMaxOffset_ = 1000;
  int32_t subdivisions_ = 1;
};
