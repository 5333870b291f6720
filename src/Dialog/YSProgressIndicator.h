// A progress bar drawn as a grey track with a filled part in one fixed colour.
#pragma once

#include <QWidget>

class YSProgressIndicator : public QWidget {
  Q_OBJECT

public:
  explicit YSProgressIndicator(QWidget* parent = nullptr);

  double minValue() const { return mMin; }
  double maxValue() const { return mMax; }
  double doubleValue() const { return mValue; }
  void setMinValue(double value);
  void setMaxValue(double value);
  void setDoubleValue(double value);

  // The filled part of the width: 0 unless min < max and value lies
  // between them, both included.
  static double fillFraction(double min, double max, double value);

  QSize sizeHint() const override { return QSize(240, 12); }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  double mMin = 0;
  double mMax = 100;
  double mValue = 0;
};
