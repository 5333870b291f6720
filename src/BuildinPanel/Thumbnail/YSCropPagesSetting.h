// The crop dialog's four margins in the user's unit, as the page is shown,
// and the arithmetic between them, page space and the shown page.
#pragma once

#include <folvane/types.h>

#include <QObject>
#include <QString>

#include <cstdint>

// Margins in one unit: left, top, right, bottom.
struct YSMargins {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
  bool operator==(const YSMargins&) const = default;
};

// Margins from box to rect (both page space, 16.16), negatives raised to 0;
// four zeros when either is missing.
_t_DUFixedRect GetMarginRect(const _t_DUFixedRect* box, const _t_DUFixedRect* rect);

// Page-space margins as shown after a turn of 0, 90, 180 or 270 degrees;
// false (out untouched) for any other turn.
bool YSMarginsShownAt(const YSMargins& page, int32_t turn, YSMargins* shown);
// The reverse; any other turn passes the margins unchanged.
YSMargins YSMarginsOfPage(const YSMargins& shown, int32_t turn);

YSMargins YSMarginsFromFixed(const _t_DUFixedRect& margins);
_t_DUFixedRect YSMarginsToFixed(const YSMargins& margins);
// Every margin from one page-units code's unit to another's.
YSMargins YSConvertMargins(const YSMargins& margins, int32_t fromUnits, int32_t toUnits);

class YSCropPagesSetting : public QObject {
  Q_OBJECT
  Q_PROPERTY(int unit READ unit WRITE setUnit NOTIFY unitChanged)
  Q_PROPERTY(QString unitStr READ unitStr NOTIFY unitChanged)
  Q_PROPERTY(double left READ left WRITE setLeft NOTIFY marginsChanged)
  Q_PROPERTY(double top READ top WRITE setTop NOTIFY marginsChanged)
  Q_PROPERTY(double right READ right WRITE setRight NOTIFY marginsChanged)
  Q_PROPERTY(double bottom READ bottom WRITE setBottom NOTIFY marginsChanged)

public:
  // Points and zero margins, then the page-units preference's unit.
  explicit YSCropPagesSetting(QObject* parent = nullptr);

  // Page-units code: 0 points, 1 inches, 2 millimetres, 3 centimetres.
  int32_t unit() const { return unit_; }
  // Converts the margins to the new unit.
  void setUnit(int32_t unit);
  QString unitStr() const { return unitStr_; }

  double left() const { return margins_.left; }
  double top() const { return margins_.top; }
  double right() const { return margins_.right; }
  double bottom() const { return margins_.bottom; }
  void setLeft(double value);
  void setTop(double value);
  void setRight(double value);
  void setBottom(double value);
  // By index: 0 left, 1 top, 2 right, 3 bottom.
  double margin(int index) const;
  void setMargin(int index, double value);
  const YSMargins& margins() const { return margins_; }
  void setMargins(const YSMargins& margins);

signals:
  void unitChanged();
  void marginsChanged();

private:
  int32_t unit_ = 0;
  QString unitStr_;
  YSMargins margins_;
};
