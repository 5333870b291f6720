// What the preferences outline asks before it moves off the page shown.
#pragma once

class YSPrefLeaveCheck {
public:
  // Whether the page shown now may be left (its input is acceptable).
  virtual bool mayLeaveShownPage() = 0;

protected:
  ~YSPrefLeaveCheck() = default;
};
