/*
 * Records a PDF page, or a single annotation of it, into a MuPDF display list and keeps with that
 * list the drawing errors its renders report. recordPage scans the page's resources, then runs the
 * page through a chain of devices (size counter, work bound, list device), so one pass yields the
 * list, its estimated bytes and the fonts its text used. It then checks the scanned fonts against
 * the used ones, looks the scanned images up in MuPDF's store, and leaves the resulting names in
 * the PageList. Those names and the cut flag are set before the list is handed out; failed images
 * are added later, by renders, under the mutex.
 */
#include "render/PageList.h"

#include "core/Context.h"
#include "core/MuTry.h"
#include "render/DrawErrorSink.h"
#include "render/ForwardDevice.h"
#include "render/ResourceScan.h"
#include "render/WorkBound.h"

#include <folvane/dd.h>
#include <folvane/drawerrors.h>
#include <folvane/du.h>
#include <folvane/errors.h>
#include <folvane/prefs.h>
#include <mupdf/pdf.h>

#include <algorithm>

namespace folvane::render {
namespace {

// Layer usage off: a usage event no optional-content usage dictionary
// names, so only the configured on/off states apply (engine's choice).
constexpr const char* kNoUsageEvent = "None";

// Fonts that text drawn while recording used (plain data, filled inside
// MuPDF frames).
struct UsedFonts {
  static constexpr int kMax = 256;
  const fz_font* fonts[kMax];
  int count = 0;
  // Set when a font beyond kMax turns up. From then on contains() answers true for any font, so
  // too many substituted fonts may be reported, but none is missed for lack of room.
  bool overflow = false;
  void add(const fz_text* text)
  {
    for (const fz_text_span* s = text->head; s; s = s->next) {
      if (contains(s->font))
        continue;
      if (count < kMax)
        fonts[count++] = s->font;
      else
        overflow = true;
    }
  }
  // Compares addresses only; no reference to the fonts is held. With 256 fonts stored, the 257th
  // distinct one sets overflow, and after that add() skips every span because this answers true.
  bool contains(const fz_font* font) const
  {
    for (int i = 0; i < count; ++i)
      if (fonts[i] == font)
        return true;
    return overflow;
  }
};

// Estimates the bytes a list holds while it is recorded (MuPDF does not
// tell) for the cache budget, and notes the fonts used.
struct SizeCounter {
  // Must stay the first member: the device functions get an fz_device* and cast it to
  // SizeCounter*. The two pointers below are borrowed from recordPage, which drops the device
  // before they go.
  ForwardDevice base;
  size_t* bytes;
  UsedFonts* fonts;
};

// Flat charge for each counted call, on top of the size of its path, text or image.
constexpr size_t kNodeBytes = 48;

// Valid only for a device made by newSizeCounter, as the cast is unchecked. The reference leads to
// the caller's total, so adding to it updates recordPage's byte count directly.
size_t& counted(fz_device* dev)
{
  return *reinterpret_cast<SizeCounter*>(dev)->bytes;
}

fz_device* target(fz_device* dev)
{
  return reinterpret_cast<ForwardDevice*>(dev)->target;
}

// Has a side effect besides the sum: it notes the fonts of the text, so every text call has to
// come through here for font reporting to work. Two spans of 3 and 5 items cost two span headers
// plus eight items.
size_t textBytes(fz_device* dev, const fz_text* text)
{
  reinterpret_cast<SizeCounter*>(dev)->fonts->add(text);
  size_t n = 0;
  for (const fz_text_span* s = text->head; s; s = s->next)
    n += sizeof(fz_text_span) + static_cast<size_t>(s->len) * sizeof(fz_text_item);
  return n;
}

// The pattern of all the counting functions: add the estimate, then pass the unchanged call to the
// next device. The count comes first, so a call that raises further down has already been added.
void countFillPath(fz_context* ctx, fz_device* dev, const fz_path* path, int evenOdd, fz_matrix ctm,
                   fz_colorspace* cs, const float* color, float alpha, fz_color_params cp)
{
  counted(dev) += kNodeBytes + fz_packed_path_size(path);
  fz_fill_path(ctx, target(dev), path, evenOdd, ctm, cs, color, alpha, cp);
}

void countStrokePath(fz_context* ctx, fz_device* dev, const fz_path* path,
                     const fz_stroke_state* stroke, fz_matrix ctm, fz_colorspace* cs,
                     const float* color, float alpha, fz_color_params cp)
{
  counted(dev) += kNodeBytes + fz_packed_path_size(path);
  fz_stroke_path(ctx, target(dev), path, stroke, ctm, cs, color, alpha, cp);
}

void countClipPath(fz_context* ctx, fz_device* dev, const fz_path* path, int evenOdd, fz_matrix ctm,
                   fz_rect scissor)
{
  counted(dev) += kNodeBytes + fz_packed_path_size(path);
  fz_clip_path(ctx, target(dev), path, evenOdd, ctm, scissor);
}

void countFillText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm,
                   fz_colorspace* cs, const float* color, float alpha, fz_color_params cp)
{
  counted(dev) += kNodeBytes + textBytes(dev, text);
  fz_fill_text(ctx, target(dev), text, ctm, cs, color, alpha, cp);
}

void countClipText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm,
                   fz_rect scissor)
{
  counted(dev) += kNodeBytes + textBytes(dev, text);
  fz_clip_text(ctx, target(dev), text, ctm, scissor);
}

void countStrokeText(fz_context* ctx, fz_device* dev, const fz_text* text,
                     const fz_stroke_state* stroke, fz_matrix ctm, fz_colorspace* cs,
                     const float* color, float alpha, fz_color_params cp)
{
  counted(dev) += kNodeBytes + textBytes(dev, text);
  fz_stroke_text(ctx, target(dev), text, stroke, ctm, cs, color, alpha, cp);
}

void countClipStrokeText(fz_context* ctx, fz_device* dev, const fz_text* text,
                         const fz_stroke_state* stroke, fz_matrix ctm, fz_rect scissor)
{
  counted(dev) += kNodeBytes + textBytes(dev, text);
  fz_clip_stroke_text(ctx, target(dev), text, stroke, ctm, scissor);
}

// Ignored text paints nothing, yet it is counted and its fonts are noted, so a font used only here
// still counts as used.
void countIgnoreText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm)
{
  counted(dev) += kNodeBytes + textBytes(dev, text);
  fz_ignore_text(ctx, target(dev), text, ctm);
}

// The image's size is added at each draw, so an image drawn twice counts twice in the estimate.
void countFillImage(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm, float alpha,
                    fz_color_params cp)
{
  counted(dev) += kNodeBytes + fz_image_size(ctx, image);
  fz_fill_image(ctx, target(dev), image, ctm, alpha, cp);
}

void countFillImageMask(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm,
                        fz_colorspace* cs, const float* color, float alpha, fz_color_params cp)
{
  counted(dev) += kNodeBytes + fz_image_size(ctx, image);
  fz_fill_image_mask(ctx, target(dev), image, ctm, cs, color, alpha, cp);
}

// Calls not replaced here, such as shadings, groups and image mask clips, are simply forwarded and
// add nothing to the estimate. The device borrows next, bytes and fonts, which must outlive it.
fz_device* newSizeCounter(fz_context* ctx, fz_device* next, size_t* bytes, UsedFonts* fonts)
{
  fz_device* dev = newForwardDevice(ctx, next, sizeof(SizeCounter));
  reinterpret_cast<SizeCounter*>(dev)->bytes = bytes;
  reinterpret_cast<SizeCounter*>(dev)->fonts = fonts;
  dev->fill_path = countFillPath;
  dev->stroke_path = countStrokePath;
  dev->clip_path = countClipPath;
  dev->fill_text = countFillText;
  dev->clip_text = countClipText;
  dev->stroke_text = countStrokeText;
  dev->clip_stroke_text = countClipStrokeText;
  dev->ignore_text = countIgnoreText;
  dev->fill_image = countFillImage;
  dev->fill_image_mask = countFillImageMask;
  return dev;
}

// Runs the annotation or form field of object num as a view render shows
// it: its appearance, or the one MuPDF makes for display when it has none.
void runOneAnnot(fz_context* ctx, pdf_page* page, fz_device* dev, int num)
{
  for (pdf_annot* a = pdf_first_annot(ctx, page); a; a = pdf_next_annot(ctx, a))
    if (pdf_to_num(ctx, pdf_annot_obj(ctx, a)) == num) {
      pdf_run_annot(ctx, a, dev, fz_identity, nullptr);
      return;
    }
  // MuPDF keeps widgets in a list apart from the other annotations, so a form field is found only
  // by this second search. A number that matches neither list draws nothing and raises nothing.
  for (pdf_annot* w = pdf_first_widget(ctx, page); w; w = pdf_next_widget(ctx, w))
    if (pdf_to_num(ctx, pdf_annot_obj(ctx, w)) == num) {
      pdf_run_annot(ctx, w, dev, fz_identity, nullptr);
      return;
    }
}

} // namespace

// Printing always takes the form fields; DD_DRAW_FIELDS_ONLY has an effect only together with
// DD_DRAW_PRINT, where it drops the content. Print plus fields-only thus gives widgets alone,
// while no flags at all give content alone. The layer preference is read at each call and becomes
// part of the kind, so kinds made under different settings compare unequal.
ListKind listKindFor(int32_t flags)
{
  ListKind k;
  k.layerUsage = DDGetPreference(DD_PREF_APPLY_LAYER_USAGE) != 0;
  if (flags & DD_DRAW_PRINT) {
    k.print = true;
    k.content = !(flags & DD_DRAW_FIELDS_ONLY);
    k.widgets = true;
    k.annots = (flags & (DD_DRAW_PRINT_COMMENTS | DD_DRAW_ANNOTS)) != 0;
  } else if (flags & DD_DRAW_ANNOTS) {
    k.annots = true;
    k.widgets = true;
  }
  return k;
}

// Takes over the caller's reference to list; the destructor gives it back.
PageList::PageList(fz_display_list* list, fz_matrix pageCtm, size_t bytes)
    : list_(list), pageCtm_(pageCtm), bytes_(bytes)
{}

PageList::~PageList()
{
  // Renders may end on any thread with a context; after CoreLibFin there is
  // nothing left to give the list back to.
  if (fz_context* ctx = core::threadContextOrNull())
    fz_drop_display_list(ctx, list_);
}

// Takes no lock, like setImageNames, so both belong before the list is shared between threads.
void PageList::setSubstitutedFonts(std::vector<DUAtom> fonts)
{
  fonts_ = std::move(fonts);
}

void PageList::setImageNames(std::unordered_map<const fz_image*, DUAtom> names)
{
  imageNames_ = std::move(names);
}

// An image without a known name is noted as DU_ATOM_NULL, and each name is kept once. Two failures
// of one named image and two of unnamed images therefore leave two entries.
void PageList::noteFailedImages(const DrawErrorSink& sink)
{
  std::lock_guard lock(mutex_);
  for (int i = 0; i < sink.imageCount; ++i) {
    const auto it = imageNames_.find(sink.images[i]);
    const DUAtom name = it != imageNames_.end() ? it->second : DU_ATOM_NULL;
    if (std::find(failedImages_.begin(), failedImages_.end(), name) == failedImages_.end())
      failedImages_.push_back(name);
  }
}

// Returns a copy in fixed order: the cut, then fonts, then images. Only the images need the lock,
// since renders on other threads may still be adding to them.
std::vector<_t_DDDrawError> PageList::knownErrors() const
{
  std::vector<_t_DDDrawError> out;
  if (cut_)
    out.push_back({static_cast<uint32_t>(DU_ERR_PAGE_CUT), DU_ATOM_NULL});
  for (DUAtom f : fonts_)
    out.push_back({static_cast<uint32_t>(DU_ERR_FONT_SUBSTITUTED), f});
  std::lock_guard lock(mutex_);
  for (DUAtom i : failedImages_)
    out.push_back({static_cast<uint32_t>(DU_ERR_IMAGE_UNREADABLE), i});
  return out;
}

std::shared_ptr<PageList> recordPage(fz_context* ctx, pdf_page* page, const ListKind& kind)
{
  const char* usage = kind.print ? "Print" : "View";
  // The layer preference changes the contents only; annotations and fields below run with "View"
  // or "Print" either way.
  const char* contentUsage = kind.layerUsage ? usage : kNoUsageEvent;
  fz_display_list* list = nullptr;
  fz_device* listDev = nullptr;
  fz_device* boundDev = nullptr;
  fz_device* counter = nullptr;
  fz_matrix pageCtm = fz_identity;
  size_t bytes = sizeof(PageList);
  // The tables are owned outside the MuPDF frames and only raw pointers go in, because a MuPDF
  // error leaves by a long jump that runs no destructors.
  auto used = std::make_unique<UsedFonts>();
  UsedFonts* usedFonts = used.get();
  // The resources are looked at first: one MuPDF would overflow on keeps
  // the page's contents from running at all.
  auto scan = std::make_unique<ResourceScan>();
  // A scan that raises does not stop the recording; it only means that no font or image names are
  // gathered afterwards.
  const bool scanned = core::muCatch(ctx, [&](fz_context* c) {
                         scanPageResources(c, page, kind.annots || kind.widgets, *scan);
                       }) == 0;
  auto boundHolder = std::make_unique<WorkBound>();
  // With the limits already passed, every run below is skipped and the list is finished through
  // the cut path.
  boundHolder->cut = scan->pastLimits;
  boundHolder->open.reserve(64);
  WorkBound* bound = boundHolder.get();
  core::muTry(
      ctx,
      [&](fz_context* c) {
        fz_try(c)
        {
          fz_rect mediabox;
          // For an unrotated page with boxes 0 0 612 792 and user unit 1, pageCtm is 1 0 0 -1 0
          // 792, so the user space point (72, 720) lands at (72, 72).
          pdf_page_transform(c, page, &mediabox, &pageCtm);
          list = fz_new_display_list(c, fz_transform_rect(mediabox, pageCtm));
          listDev = fz_new_list_device(c, list);
          boundDev = newWorkBoundDevice(c, listDev, bound);
          counter = newSizeCounter(c, boundDev, &bytes, usedFonts);
          // Display lists are recorded in page space (page_ctm applied).
          if (kind.annotNum > 0) {
            if (!bound->cut)
              runOneAnnot(c, page, counter, kind.annotNum);
          } else {
            if (kind.content && !bound->cut)
              pdf_run_page_contents_with_usage(c, page, counter, fz_identity, contentUsage,
                                               nullptr);
            // The flag is tested again before each run, as the one before may have reached the
            // bound. Annotations are recorded after the content and fields last, so they lie on
            // top.
            if (kind.annots && !bound->cut)
              pdf_run_page_annots_with_usage(c, page, counter, fz_identity, usage, nullptr);
            if (kind.widgets && !bound->cut)
              pdf_run_page_widgets_with_usage(c, page, counter, fz_identity, usage, nullptr);
          }
          if (!bound->cut)
            fz_close_device(c, counter);
        }
        fz_catch(c)
        {
          // A cut keeps what was recorded before it.
          if (!bound->cut) {
            // Whatever was not yet created is still null, which MuPDF's drop functions accept.
            fz_drop_device(c, counter);
            fz_drop_device(c, boundDev);
            fz_drop_device(c, listDev);
            fz_drop_display_list(c, list);
            fz_rethrow(c);
          }
        }
        fz_try(c)
        {
          // After a cut the counter was not closed, so the list device is finished directly, past
          // the two devices in front of it.
          if (bound->cut) {
            closeCut(c, listDev, *bound);
            fz_close_device(c, listDev);
          }
        }
        fz_always(c)
        {
          // Outermost first, since each device borrows the next. The list is kept, as its
          // reference passes to the PageList below.
          fz_drop_device(c, counter);
          fz_drop_device(c, boundDev);
          fz_drop_device(c, listDev);
        }
        fz_catch(c)
        {
          fz_drop_display_list(c, list);
          fz_rethrow(c);
        }
      },
      core::MuPhase::Parsing);
  auto result = std::make_shared<PageList>(list, pageCtm, bytes);
  result->setCut(bound->cut);
  // One annotation's errors are the page's, found when the page is drawn.
  if (kind.annotNum > 0)
    return result;

  // Drawing errors are an extra: a damaged resource does not fail the render.
  if (!scanned)
    return result;
  // Only fonts that text on the page used are reported; their loaded form
  // is in MuPDF's store after recording.
  std::vector<DUAtom> fonts;
  for (int i = 0; i < scan->fontCount; ++i) {
    pdf_obj* dict = scan->fonts[i].dict;
    bool drawn = false;
    // A font that fails to load leaves drawn false and is passed over.
    core::muCatch(ctx, [&](fz_context* c) {
      pdf_font_desc* desc = pdf_load_font(c, page->doc, nullptr, dict);
      drawn = usedFonts->contains(desc->font);
      pdf_drop_font(c, desc);
    });
    if (drawn)
      fonts.push_back(DUAtomFromString(scan->fonts[i].name));
  }
  result->setSubstitutedFonts(std::move(fonts));
  // Images recorded in the list sit in MuPDF's store under their objects.
  std::unordered_map<const fz_image*, DUAtom> names;
  for (int i = 0; i < scan->imageCount; ++i) {
    fz_image* image = nullptr;
    pdf_obj* obj = scan->images[i].obj;
    core::muCatch(ctx, [&](fz_context* c) {
      // A found item comes with a reference of its own, hence the drop below. An image that is not
      // in the store gets no name, so its failure would be reported with DU_ATOM_NULL.
      image = static_cast<fz_image*>(pdf_find_item(c, fz_drop_image_imp, obj));
    });
    if (!image)
      continue;
    // The first name wins when two scanned entries lead to the same image.
    names.emplace(image, DUAtomFromString(scan->images[i].name));
    fz_drop_image(ctx, image); // only the address is kept, as a key
  }
  result->setImageNames(std::move(names));
  return result;
}

} // namespace folvane::render
