// What the pane controller asks of a ruler view: its unit.
#pragma once

#include <cstdint>

class YSRulerUnits {
public:
  virtual ~YSRulerUnits() = default;
  virtual void setUnitType(int32_t unit) = 0;
  virtual int32_t getUnitType() const = 0;
};
