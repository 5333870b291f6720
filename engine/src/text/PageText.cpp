#include "text/PageText.h"

#include "core/MuTry.h"
#include "render/ResourceScan.h"
#include "render/WorkBound.h"

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <map>
#include <memory>
#include <utility>

namespace folvane::text {
namespace {

// Drops the structured text when the copy into plain data is done (or throws).
struct StextHolder {
  fz_context* ctx;
  fz_stext_page* page;
  ~StextHolder() { fz_drop_stext_page(ctx, page); }
};

Point point(fz_point p)
{
  return {p.x, p.y};
}

// Runs the page into a new structured-text page. For the full list every
// layer is shown while the page runs and put back afterwards; saved holds
// one byte per layer.
fz_stext_page* runPage(fz_context* ctx, pdf_page* page, bool visibleOnly, unsigned char* saved,
                       int layerCount, fz_matrix* pageCtm)
{
  fz_stext_page* stext = nullptr;
  render::WorkBound bound;
  render::WorkBound* b = &bound;
  // A resource MuPDF would overflow on keeps the contents from running.
  auto scan = std::make_unique<render::ResourceScan>();
  render::ResourceScan* found = scan.get();
  core::muCatch(ctx, [&](fz_context* c) { render::scanPageResources(c, page, true, *found); });
  bound.cut = found->pastLimits;
  core::muTry(ctx, [&](fz_context* c) {
    fz_device* dev = nullptr;
    fz_device* bounded = nullptr;
    int changed = 0;
    fz_var(dev);
    fz_var(bounded);
    fz_var(changed);
    fz_var(stext);
    fz_try(c)
    {
      pdf_page_transform(c, page, nullptr, pageCtm);
      fz_stext_options opts = {FZ_STEXT_PRESERVE_WHITESPACE, 1.0f};
      if (visibleOnly)
        opts.flags |= FZ_STEXT_MEDIABOX_CLIP;
      stext = fz_new_stext_page(c, fz_bound_page(c, &page->super));
      dev = fz_new_stext_device(c, stext, &opts);
      bounded = render::newWorkBoundDevice(c, dev, b);
      for (; changed < layerCount; ++changed) {
        saved[changed] = static_cast<unsigned char>(pdf_layer_is_enabled(c, page->doc, changed));
        pdf_enable_layer(c, page->doc, changed, 1);
      }
      fz_try(c)
      {
        if (!b->cut)
          pdf_run_page_with_usage(c, page, bounded, fz_identity, "View", nullptr);
      }
      fz_catch(c)
      {
        // A page cut at its bound keeps the text read before the cut.
        if (!b->cut)
          fz_rethrow(c);
      }
      fz_close_device(c, dev);
    }
    fz_always(c)
    {
      for (int i = 0; i < changed; ++i)
        pdf_enable_layer(c, page->doc, i, saved[i]);
      fz_drop_device(c, bounded);
      fz_drop_device(c, dev);
    }
    fz_catch(c)
    {
      fz_drop_stext_page(c, stext);
      stext = nullptr;
      fz_rethrow(c);
    }
  });
  return stext;
}

} // namespace

PageText extractPageText(fz_context* ctx, pdf_page* page, bool visibleOnly)
{
  int layerCount = 0;
  if (!visibleOnly)
    core::muTry(ctx, [&](fz_context* c) { layerCount = pdf_count_layers(c, page->doc); });
  std::vector<unsigned char> saved(layerCount > 0 ? static_cast<size_t>(layerCount) : 0);

  fz_matrix pageCtm = fz_identity;
  StextHolder holder{ctx, runPage(ctx, page, visibleOnly, saved.data(), layerCount, &pageCtm)};

  PageText out;
  const fz_matrix inv = fz_invert_matrix(pageCtm);
  const float m[6] = {inv.a, inv.b, inv.c, inv.d, inv.e, inv.f};
  std::copy(m, m + 6, out.toUser);

  std::map<std::pair<fz_font*, float>, int> styleIndex;
  std::vector<std::pair<fz_font*, float>> styleKeys;
  // Runs of characters share a style: look it up only when it changes.
  std::pair<fz_font*, float> lastKey{nullptr, 0.0f};
  int lastStyle = -1;
  for (fz_stext_block* b = holder.page->first_block; b; b = b->next) {
    if (b->type != FZ_STEXT_BLOCK_TEXT)
      continue;
    for (fz_stext_line* l = b->u.t.first_line; l; l = l->next) {
      if (!l->first_char)
        continue;
      TextLine line{l->wmode, point(l->dir), {}};
      size_t count = 0;
      for (fz_stext_char* ch = l->first_char; ch; ch = ch->next)
        ++count;
      line.chars.reserve(count);
      for (fz_stext_char* ch = l->first_char; ch; ch = ch->next) {
        const auto key = std::make_pair(ch->font, ch->size);
        if (lastStyle < 0 || key != lastKey) {
          auto [it, added] = styleIndex.emplace(key, static_cast<int>(styleKeys.size()));
          if (added)
            styleKeys.push_back(key);
          lastKey = key;
          lastStyle = it->second;
        }
        line.chars.push_back({ch->c, point(ch->quad.ul), point(ch->quad.ur), point(ch->quad.ll),
                              point(ch->quad.lr), point(ch->origin), lastStyle});
      }
      out.lines.push_back(std::move(line));
    }
  }

  // Advance of each style's space glyph (per em); negative when the font has none.
  std::vector<float> spaceAdvance(styleKeys.size(), -1.0f);
  float* advances = spaceAdvance.data();
  const std::pair<fz_font*, float>* keys = styleKeys.data();
  const size_t keyCount = styleKeys.size();
  core::muTry(ctx, [&](fz_context* c) {
    for (size_t i = 0; i < keyCount; ++i) {
      if (!keys[i].first)
        continue;
      const int gid = fz_encode_character(c, keys[i].first, ' ');
      if (gid > 0)
        advances[i] = fz_advance_glyph(c, keys[i].first, gid, 0);
    }
  });
  out.styles.reserve(keyCount);
  for (size_t i = 0; i < keyCount; ++i) {
    const float size = keys[i].second;
    out.styles.push_back({size, advances[i] > 0 ? advances[i] * size : size / 2});
  }
  return out;
}

} // namespace folvane::text
