// The view-state target over a document's page view, reached through the
// viewer layer: recording and showing go through the page view's layout.
#pragma once

#include "DocCore/YSDocViewTarget.h"

#include <folvane/notify.h>

class YSDoc;

class YSPageViewTarget final : public YSDocViewTarget {
public:
  // A null view is the document's page view.
  explicit YSPageViewTarget(YSDoc& doc, DVPageView view = nullptr) : doc_(doc), view_(view) {}

  YSViewDest shown() const override;
  void record() override;
  void show(const YSViewDest& view) override;
  void show(const _t_DVDestInfo& dest) override;

private:
  DVPageView pageView() const;

  YSDoc& doc_;
  DVPageView view_;
};
