// A placement drawn in horizontal bands, each from its own tape onto its own
// draw device over the same pixels. Within one slice the caller and the
// raster crew's helpers take bands in turn, so a render uses several cores
// while every slice still ends at its deadline and each command of a band
// is drawn once.
#pragma once

#include "render/DrawErrorSink.h"
#include "render/Raster.h"
#include "render/TapeRender.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace folvane::render {

class PageList;

class BandedRender {
public:
  // Bands are at least this many rows; a smaller area is one band.
  static constexpr int kMinBandRows = 64;

  BandedRender() = default;
  BandedRender(const BandedRender&) = delete;
  BandedRender& operator=(const BandedRender&) = delete;
  ~BandedRender();

  // Cuts the placement's area into bands; nothing is recorded yet. The list
  // and the pixmap (borrowed) must outlive this object. Each band's draw
  // device is limited to its own rows of the pixmap.
  void prepare(fz_display_list* list, const Placement& placement, fz_pixmap* pixmap,
               const RenderOptions& options);

  // Draws until every band is done or the deadline has passed (each band
  // taken draws at least one command). Answers 0 or the first band's engine
  // error code (DU_ERR_CANCELLED when MuPDF aborted).
  DUErrorCode playSlice(fz_context* ctx, SliceDeadline deadline);
  bool finished() const;
  size_t bandCount() const { return bands_.size(); }

  // Images that failed in any band.
  void noteFailedImages(PageList& list) const;

private:
  struct Band {
    Placement placement{};
    TapeRender tape; // its devices go before the sink
    DrawErrorSink sink;
    bool claimed = false;
    bool done = false;
    DUErrorCode code = 0;
  };

  static void helperWork(void* self, fz_context* ctx);
  void work(fz_context* ctx, bool helper);

  fz_display_list* list_ = nullptr;
  fz_pixmap* pixmap_ = nullptr;
  RenderOptions options_;
  std::vector<std::unique_ptr<Band>> bands_;

  std::mutex mutex_;
  std::condition_variable idle_;
  SliceDeadline deadline_{};
  bool open_ = false; // a slice is under way
  int pending_ = 0;   // helpers' calls posted and not yet over
};

} // namespace folvane::render
