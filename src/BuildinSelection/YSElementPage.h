// A copy of one page-content element alone on the single page of a
// temporary engine document, so that it can be rendered by itself.
#pragma once

#include <folvane/types.h>

#include <cstdint>

class YSElementPage {
public:
  // The copy gets matrix; the page is width x height points from the
  // origin, turned by rotation.
  YSElementPage(DDEElement element, const _t_DUFixedMatrix& matrix, DUFixed width, DUFixed height,
                int16_t rotation);
  ~YSElementPage();
  YSElementPage(const YSElementPage&) = delete;
  YSElementPage& operator=(const YSElementPage&) = delete;

  // Borrowed while this lives; null when the engine raised.
  DDPage page() const { return ready_ ? page_ : nullptr; }

private:
  DDDoc doc_ = nullptr;
  DDPage page_ = nullptr;
  DDEElement copy_ = nullptr;
  bool ready_ = false;
};
