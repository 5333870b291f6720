/*
 * Holds four margins in one unit and does the arithmetic that moves them between 16.16 page space,
 * the page as turned on screen, and the units. The object starts in points and then takes on the
 * preferred unit. A change of one side goes through setMargin to setMargins, which signals real
 * changes only; setUnit writes the converted margins itself and signals both properties.
 */
#include "BuildinPanel/Thumbnail/YSCropPagesSetting.h"

#include "Common/UnitConv.h"
#include "Common/UnitString.h"
#include "DVAPI/DVPrefNumbers.h"
#include "DVAPI/DVPrefs.h"

#include <folvane/du.h>

#include <algorithm>

_t_DUFixedRect GetMarginRect(const _t_DUFixedRect* box, const _t_DUFixedRect* rect)
{
  _t_DUFixedRect m{0, 0, 0, 0};
  if (!box || !rect)
    return m;
  m.left = std::max<DUFixed>(0, rect->left - box->left);
  // Page space grows upwards, so the top margin is box minus rect and the bottom one rect minus
  // box: a box top of 792 and a rect top of 780 give 12.
  m.top = std::max<DUFixed>(0, box->top - rect->top);
  m.right = std::max<DUFixed>(0, box->right - rect->right);
  m.bottom = std::max<DUFixed>(0, rect->bottom - box->bottom);
  return m;
}

bool YSMarginsShownAt(const YSMargins& p, int32_t turn, YSMargins* shown)
{
  switch (turn) {
  case 0:
    *shown = p;
    return true;
  // A clockwise quarter turn brings the page's left edge to the top: {1, 2, 3, 4} is shown as {4,
  // 1, 2, 3}.
  case 90:
    *shown = {p.bottom, p.left, p.top, p.right};
    return true;
  case 180:
    *shown = {p.right, p.bottom, p.left, p.top};
    return true;
  case 270:
    *shown = {p.top, p.right, p.bottom, p.left};
    return true;
  default:
    return false;
  }
}

YSMargins YSMarginsOfPage(const YSMargins& s, int32_t turn)
{
  switch (turn) {
  // Undoes the 90 case above: {4, 1, 2, 3} gives {1, 2, 3, 4} again.
  case 90:
    return {s.top, s.right, s.bottom, s.left};
  case 180:
    return {s.right, s.bottom, s.left, s.top};
  case 270:
    return {s.bottom, s.left, s.top, s.right};
  default:
    return s;
  }
}

YSMargins YSMarginsFromFixed(const _t_DUFixedRect& m)
{
  return {DUFixedToFloat(m.left), DUFixedToFloat(m.top), DUFixedToFloat(m.right),
          DUFixedToFloat(m.bottom)};
}

_t_DUFixedRect YSMarginsToFixed(const YSMargins& m)
{
  return {FloatToDUFixed(m.left), FloatToDUFixed(m.top), FloatToDUFixed(m.right),
          FloatToDUFixed(m.bottom)};
}

YSMargins YSConvertMargins(const YSMargins& m, int32_t fromUnits, int32_t toUnits)
{
  const int32_t from = UnitTypeFromPageUnitsType(fromUnits);
  const int32_t to = UnitTypeFromPageUnitsType(toUnits);
  return {ConvertDimensions(from, to, m.left), ConvertDimensions(from, to, m.top),
          ConvertDimensions(from, to, m.right), ConvertDimensions(from, to, m.bottom)};
}

YSCropPagesSetting::YSCropPagesSetting(QObject* parent)
    : QObject(parent), unitStr_(GetUnitString(0))
{
  // Returns early when the preference is points, which is why unitStr_ is already filled above.
  setUnit(static_cast<int32_t>(DVAppGetPreference(kDVPrefPageUnits)));
}

void YSCropPagesSetting::setUnit(int32_t unit)
{
  if (unit == unit_)
    return;
  // Must run before unit_ is overwritten, as the old unit is needed to convert from.
  margins_ = YSConvertMargins(margins_, unit_, unit);
  unit_ = unit;
  unitStr_ = GetUnitString(unit);
  emit unitChanged();
  emit marginsChanged();
}

void YSCropPagesSetting::setLeft(double value)
{
  setMargin(0, value);
}

void YSCropPagesSetting::setTop(double value)
{
  setMargin(1, value);
}

void YSCropPagesSetting::setRight(double value)
{
  setMargin(2, value);
}

void YSCropPagesSetting::setBottom(double value)
{
  setMargin(3, value);
}

double YSCropPagesSetting::margin(int index) const
{
  switch (index) {
  case 0:
    return margins_.left;
  case 1:
    return margins_.top;
  case 2:
    return margins_.right;
  case 3:
    return margins_.bottom;
  default:
    return 0;
  }
}

void YSCropPagesSetting::setMargin(int index, double value)
{
  YSMargins m = margins_;
  double* slot[] = {&m.left, &m.top, &m.right, &m.bottom};
  if (index < 0 || index > 3)
    return;
  *slot[index] = value;
  setMargins(m);
}

void YSCropPagesSetting::setMargins(const YSMargins& margins)
{
  // Equal margins raise no signal, so listeners don't refresh for nothing.
  if (margins == margins_)
    return;
  margins_ = margins;
  emit marginsChanged();
}
