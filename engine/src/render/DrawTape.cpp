/*
 * Turns a MuPDF display list into an array of commands that can be played onto another device a
 * few at a time. record runs the list into a TapeRecorder, whose callbacks append commands; play
 * then resumes at next_ on each call and hands commands to playOne. Commands hold bare pointers
 * into the list, so the list must outlive playing, while colour values, layer names and cut texts
 * are kept by the tape itself. dropOwned releases the cut texts and belongs after the last play.
 */
#include "render/DrawTape.h"

#include "render/ForwardDevice.h"

#include <new>

namespace folvane::render {

namespace {

enum class Cull { Nothing, Whole, Part };

// Whether a glyph can ink pixels inside `area` (device space), by the glyph
// boxes the display list itself culls by. Vertical spans and Type 3 glyphs
// are always kept.
class GlyphTest {
public:
  GlyphTest(fz_context* ctx, fz_matrix ctm, fz_rect area) : ctx_(ctx), ctm_(ctm), area_(area) {}

  // Must run before meets is asked about the span's glyphs, since it sets the font, the matrix and
  // the keep-all flag they share.
  void startSpan(const fz_text_span& span)
  {
    keepAll_ = span.wmode != 0 || fz_font_t3_procs(ctx_, span.font) != nullptr;
    font_ = span.font;
    // Just the scale and rotation of this product matter: meets overwrites its translation for
    // each glyph.
    trm_ = fz_concat(span.trm, ctm_);
  }

  bool meets(const fz_text_item& item)
  {
    if (keepAll_)
      return true;
    // The item's position is in text space, so it goes through ctm before it becomes the
    // translation of the glyph matrix.
    const fz_point at = fz_transform_point_xy(item.x, item.y, ctm_);
    trm_.e = at.x;
    trm_.f = at.y;
    const fz_rect box = fz_bound_glyph(ctx_, font_, item.gid, trm_);
    // The comparisons are strict: a box that ends at x = 10 does not meet an area that starts at x
    // = 10.
    return box.x0 < area_.x1 && box.x1 > area_.x0 && box.y0 < area_.y1 && box.y1 > area_.y0;
  }

private:
  fz_context* ctx_;
  fz_matrix ctm_;
  fz_rect area_;
  fz_font* font_ = nullptr;
  fz_matrix trm_{};
  bool keepAll_ = false;
};

// Appends one glyph with its span's scale and its own position. The position stays in text space,
// since ctm is recorded with the command and applied when it is played.
void showItem(fz_context* ctx, fz_text* out, const fz_text_span& span, const fz_text_item& item)
{
  fz_matrix trm = span.trm;
  trm.e = item.x;
  trm.f = item.y;
  fz_show_glyph(ctx, out, span.font, trm, item.gid, item.ucs, span.wmode, span.bidi_level,
                static_cast<fz_bidi_direction>(span.markup_dir),
                static_cast<fz_text_language>(span.language));
}

// The glyphs of `text` that meet the scissor: none, all, or a new text of
// those that do in `*part` (the caller's to drop). Each glyph is judged
// once: the part starts at the first glyph that does not meet it, with
// every glyph before it. Throws MuPDF errors.
Cull cullText(fz_context* ctx, const fz_text* text, fz_matrix ctm, fz_rect scissor, fz_text** part)
{
  // No glyph can lie outside an infinite scissor, so the glyph boxes need not be looked up.
  if (fz_is_infinite_rect(scissor))
    return Cull::Whole;
  // Glyphs are placed to a fraction of a pixel and smoothed: a pixel more.
  GlyphTest test(ctx, ctm, fz_expand_rect(scissor, 2));
  fz_text* out = nullptr;
  // Assigned inside the try and read in the catch: without this its value could be lost in the
  // jump and the new text leaked.
  fz_var(out);
  // Verdicts on the glyphs seen so far. A text without drawable glyphs leaves allMet true and is
  // answered as Whole.
  bool allMet = true, anyMet = false;
  fz_try(ctx)
  {
    // No text is built until the verdicts differ. For in, in, out, in, the third glyph starts the
    // part with the first two and the fourth is appended. For out, in, out, in, the second glyph
    // starts the part and the fourth is appended.
    for (const fz_text_span* span = text->head; span; span = span->next) {
      test.startSpan(*span);
      for (int i = 0; i < span->len; ++i) {
        const fz_text_item& item = span->items[i];
        if (item.gid < 0)
          continue; // draws nothing
        const bool met = test.meets(item);
        if (out) {
          if (met)
            showItem(ctx, out, *span, item);
        } else if (!met && anyMet) {
          // Every glyph so far met the scissor: they start the part.
          out = fz_new_text(ctx);
          // Needs no end test, because span is itself in this list and the break stops there.
          for (const fz_text_span* s = text->head;; s = s->next) {
            // In the current span the copy ends before glyph i, the one that missed; earlier spans
            // are copied to their end.
            const int end = s == span ? i : s->len;
            for (int j = 0; j < end; ++j)
              if (s->items[j].gid >= 0)
                showItem(ctx, out, *s, s->items[j]);
            if (s == span)
              break;
          }
        } else if (met && !allMet) {
          // Earlier glyphs all missed, as otherwise the branch above would have made the part
          // already; it begins with this glyph.
          out = fz_new_text(ctx);
          showItem(ctx, out, *span, item);
        }
        // Updated after the branches, which need the verdicts on the glyphs before this one.
        allMet = allMet && met;
        anyMet = anyMet || met;
      }
    }
  }
  fz_catch(ctx)
  {
    fz_drop_text(ctx, out);
    fz_rethrow(ctx);
  }
  if (out) {
    *part = out;
    return Cull::Part;
  }
  // Without a part the verdicts were all alike: all met, or none did.
  return allMet ? Cull::Whole : Cull::Nothing;
}

} // namespace

// The device the list is run into: every call becomes a command.
struct TapeRecorder {
  // Must stay the first member: MuPDF passes an fz_device pointer, and the callbacks cast it back
  // to the whole recorder.
  fz_device super;
  DrawTape* tape;
  fz_rect scissor;
  int tileDepth; // tiles repeat their content: nothing is culled inside one
  bool cutTexts;

  using Command = DrawTape::Command;
  using Kind = DrawTape::Kind;

  static DrawTape& of(fz_device* dev) { return *reinterpret_cast<TapeRecorder*>(dev)->tape; }

  // Growing the tape may fail; the error is raised outside the catch so
  // that no C++ exception is left behind by the jump.
  static void add(fz_context* ctx, fz_device* dev, const Command& c, fz_colorspace* cs = nullptr,
                  const float* color = nullptr)
  {
    // With no colour space the count is 0, so no colour is stored and playOne passes null.
    if (!of(dev).add(c, color, cs ? fz_colorspace_n(ctx, cs) : 0))
      fz_throw(ctx, FZ_ERROR_MEMORY, "no memory for the drawing commands");
  }

  // Takes no reference on the object. Fields not set here or by the calling callback keep
  // Command's defaults.
  static Command make(Kind kind, const void* object, fz_matrix ctm)
  {
    Command c;
    c.kind = kind;
    c.object = object;
    c.ctm = ctm;
    return c;
  }

  static void fillPath(fz_context* ctx, fz_device* dev, const fz_path* path, int evenOdd,
                       fz_matrix ctm, fz_colorspace* cs, const float* color, float alpha,
                       fz_color_params cp)
  {
    Command c = make(Kind::FillPath, path, ctm);
    c.evenOdd = static_cast<int8_t>(evenOdd);
    c.cs = cs;
    c.alpha = alpha;
    c.params = cp;
    add(ctx, dev, c, cs, color);
  }

  static void strokePath(fz_context* ctx, fz_device* dev, const fz_path* path,
                         const fz_stroke_state* stroke, fz_matrix ctm, fz_colorspace* cs,
                         const float* color, float alpha, fz_color_params cp)
  {
    Command c = make(Kind::StrokePath, path, ctm);
    c.stroke = stroke;
    c.cs = cs;
    c.alpha = alpha;
    c.params = cp;
    add(ctx, dev, c, cs, color);
  }

  static void clipPath(fz_context* ctx, fz_device* dev, const fz_path* path, int evenOdd,
                       fz_matrix ctm, fz_rect scissor)
  {
    Command c = make(Kind::ClipPath, path, ctm);
    c.evenOdd = static_cast<int8_t>(evenOdd);
    c.rect = scissor;
    add(ctx, dev, c);
  }

  static void clipStrokePath(fz_context* ctx, fz_device* dev, const fz_path* path,
                             const fz_stroke_state* stroke, fz_matrix ctm, fz_rect scissor)
  {
    Command c = make(Kind::ClipStrokePath, path, ctm);
    c.stroke = stroke;
    c.rect = scissor;
    add(ctx, dev, c);
  }

  // A text that reaches past the scissor keeps only the glyphs inside it:
  // a page's text is often one object across the page, and a band would
  // otherwise look up every glyph of it.
  static void fillText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm,
                       fz_colorspace* cs, const float* color, float alpha, fz_color_params cp)
  {
    auto* self = reinterpret_cast<TapeRecorder*>(dev);
    // Inside a tile the content is placed again at other steps, so a glyph outside the scissor
    // here may show in another copy.
    if (self->cutTexts && self->tileDepth == 0) {
      fz_text* part = nullptr;
      switch (cullText(ctx, text, ctm, self->scissor, &part)) {
      case Cull::Nothing:
        // No command at all is recorded for a text that lies wholly outside.
        return;
      case Cull::Whole:
        break;
      case Cull::Part:
        // The tape takes the part before the command is added, so if add fails the part is still
        // released by dropOwned. If own fails, it is still ours to drop.
        if (!of(dev).own(part)) {
          fz_drop_text(ctx, part);
          fz_throw(ctx, FZ_ERROR_MEMORY, "no memory for the drawing commands");
        }
        text = part;
        break;
      }
    }
    Command c = make(Kind::FillText, text, ctm);
    c.cs = cs;
    c.alpha = alpha;
    c.params = cp;
    add(ctx, dev, c, cs, color);
  }

  static void strokeText(fz_context* ctx, fz_device* dev, const fz_text* text,
                         const fz_stroke_state* stroke, fz_matrix ctm, fz_colorspace* cs,
                         const float* color, float alpha, fz_color_params cp)
  {
    // Recorded whole, even when texts are cut: the glyph boxes measured by cullText take no
    // account of the stroke's width.
    Command c = make(Kind::StrokeText, text, ctm);
    c.stroke = stroke;
    c.cs = cs;
    c.alpha = alpha;
    c.params = cp;
    add(ctx, dev, c, cs, color);
  }

  static void clipText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm,
                       fz_rect scissor)
  {
    // Recorded even when it lies outside the scissor, because a PopClip follows that needs a clip
    // to pop.
    Command c = make(Kind::ClipText, text, ctm);
    c.rect = scissor;
    add(ctx, dev, c);
  }

  static void clipStrokeText(fz_context* ctx, fz_device* dev, const fz_text* text,
                             const fz_stroke_state* stroke, fz_matrix ctm, fz_rect scissor)
  {
    Command c = make(Kind::ClipStrokeText, text, ctm);
    c.stroke = stroke;
    c.rect = scissor;
    add(ctx, dev, c);
  }

  static void ignoreText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm)
  {
    add(ctx, dev, make(Kind::IgnoreText, text, ctm));
  }

  static void fillShade(fz_context* ctx, fz_device* dev, fz_shade* shade, fz_matrix ctm,
                        float alpha, fz_color_params cp)
  {
    Command c = make(Kind::FillShade, shade, ctm);
    c.alpha = alpha;
    c.params = cp;
    add(ctx, dev, c);
  }

  static void fillImage(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm,
                        float alpha, fz_color_params cp)
  {
    Command c = make(Kind::FillImage, image, ctm);
    c.alpha = alpha;
    c.params = cp;
    add(ctx, dev, c);
  }

  static void fillImageMask(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm,
                            fz_colorspace* cs, const float* color, float alpha, fz_color_params cp)
  {
    Command c = make(Kind::FillImageMask, image, ctm);
    c.cs = cs;
    c.alpha = alpha;
    c.params = cp;
    add(ctx, dev, c, cs, color);
  }

  static void clipImageMask(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm,
                            fz_rect scissor)
  {
    Command c = make(Kind::ClipImageMask, image, ctm);
    c.rect = scissor;
    add(ctx, dev, c);
  }

  static void popClip(fz_context* ctx, fz_device* dev)
  {
    // The identity is a filler: playOne passes no matrix for this kind, nor for the mask, group
    // and layer commands.
    add(ctx, dev, make(Kind::PopClip, nullptr, fz_identity));
  }

  static void beginMask(fz_context* ctx, fz_device* dev, fz_rect area, int luminosity,
                        fz_colorspace* cs, const float* bc, fz_color_params cp)
  {
    Command c = make(Kind::BeginMask, nullptr, fz_identity);
    c.rect = area;
    // The evenOdd field carries the luminosity flag for this kind and the isolated flag for
    // BeginGroup; playOne reads it back the same way.
    c.evenOdd = static_cast<int8_t>(luminosity);
    c.cs = cs;
    c.params = cp;
    add(ctx, dev, c, cs, bc);
  }

  static void endMask(fz_context* ctx, fz_device* dev)
  {
    add(ctx, dev, make(Kind::EndMask, nullptr, fz_identity));
  }

  static void beginGroup(fz_context* ctx, fz_device* dev, fz_rect area, fz_colorspace* cs,
                         int isolated, int knockout, int blendmode, float alpha)
  {
    Command c = make(Kind::BeginGroup, nullptr, fz_identity);
    c.rect = area;
    c.cs = cs;
    c.evenOdd = static_cast<int8_t>(isolated);
    c.knockout = static_cast<int8_t>(knockout);
    // The number field is shared too: blend mode here, tile id for BeginTile, flags to set for
    // RenderFlags, and an index into the names for BeginLayer. A change to one of these needs the
    // same change in playOne.
    c.number = blendmode;
    c.alpha = alpha;
    add(ctx, dev, c);
  }

  static void endGroup(fz_context* ctx, fz_device* dev)
  {
    add(ctx, dev, make(Kind::EndGroup, nullptr, fz_identity));
  }

  // The tile's content is always recorded; whether the target has the tile
  // cached is its own answer at play time.
  static int beginTile(fz_context* ctx, fz_device* dev, fz_rect area, fz_rect view, float xstep,
                       float ystep, fz_matrix ctm, int id)
  {
    Command c = make(Kind::BeginTile, nullptr, ctm);
    c.rect = area;
    c.view = view;
    c.xstep = xstep;
    c.ystep = ystep;
    c.number = id;
    add(ctx, dev, c);
    // Raised after the command is stored, so a failed add leaves the depth as it was. It is a
    // counter because tiles can nest.
    ++reinterpret_cast<TapeRecorder*>(dev)->tileDepth;
    return 0;
  }

  static void endTile(fz_context* ctx, fz_device* dev)
  {
    --reinterpret_cast<TapeRecorder*>(dev)->tileDepth;
    add(ctx, dev, make(Kind::EndTile, nullptr, fz_identity));
  }

  static void renderFlags(fz_context* ctx, fz_device* dev, int set, int clear)
  {
    Command c = make(Kind::RenderFlags, nullptr, fz_identity);
    c.number = set;
    c.clear = clear;
    add(ctx, dev, c);
  }

  static void setDefaultColorspaces(fz_context* ctx, fz_device* dev, fz_default_colorspaces* cs)
  {
    // Held as a bare pointer like the other objects, so it is valid just as long as its owner.
    add(ctx, dev, make(Kind::DefaultColorspaces, cs, fz_identity));
  }

  static void beginLayer(fz_context* ctx, fz_device* dev, const char* name)
  {
    Command c = make(Kind::BeginLayer, nullptr, fz_identity);
    // The name is copied into the tape, and the command receives its index.
    if (!of(dev).addName(name, c))
      fz_throw(ctx, FZ_ERROR_MEMORY, "no memory for the drawing commands");
    add(ctx, dev, c);
  }

  static void endLayer(fz_context* ctx, fz_device* dev)
  {
    add(ctx, dev, make(Kind::EndLayer, nullptr, fz_identity));
  }

  static fz_device* create(fz_context* ctx, DrawTape* tape, fz_rect scissor, bool cutTexts)
  {
    // MuPDF allocates the block zeroed and runs no constructor, so the recorder's own fields must
    // be plain data and are set by hand. Callbacks left null are skipped by MuPDF.
    fz_device* dev = fz_new_device_of_size(ctx, sizeof(TapeRecorder));
    auto* self = reinterpret_cast<TapeRecorder*>(dev);
    self->tape = tape;
    self->scissor = scissor;
    self->tileDepth = 0;
    self->cutTexts = cutTexts;
    dev->fill_path = fillPath;
    dev->stroke_path = strokePath;
    dev->clip_path = clipPath;
    dev->clip_stroke_path = clipStrokePath;
    dev->fill_text = fillText;
    dev->stroke_text = strokeText;
    dev->clip_text = clipText;
    dev->clip_stroke_text = clipStrokeText;
    dev->ignore_text = ignoreText;
    dev->fill_shade = fillShade;
    dev->fill_image = fillImage;
    dev->fill_image_mask = fillImageMask;
    dev->clip_image_mask = clipImageMask;
    dev->pop_clip = popClip;
    dev->begin_mask = beginMask;
    dev->end_mask = endMask;
    dev->begin_group = beginGroup;
    dev->end_group = endGroup;
    dev->begin_tile = beginTile;
    dev->end_tile = endTile;
    dev->render_flags = renderFlags;
    dev->set_default_colorspaces = setDefaultColorspaces;
    dev->begin_layer = beginLayer;
    dev->end_layer = endLayer;
    return dev;
  }
};

// Stores the command and copies its colour, as the caller's array need not outlast the call. A
// false answer makes the recorder throw, which ends the recording.
bool DrawTape::add(const Command& command, const float* color, int components)
{
  bool ok = true;
  try {
    commands_.push_back(command);
    if (color && components > 0) {
      // An index rather than a pointer, because colors_ may move as it grows. After one
      // four-component colour, a three-component one gets index 4 and the array then holds 7
      // floats.
      commands_.back().color = static_cast<int32_t>(colors_.size());
      colors_.insert(colors_.end(), color, color + components);
    }
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  return ok;
}

// Takes over the caller's reference on success; on false the text still belongs to the caller.
bool DrawTape::own(fz_text* text)
{
  bool ok = true;
  try {
    texts_.push_back(text);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  return ok;
}

// Commands recorded from cut texts still point at them, so those commands must not be played after
// this.
void DrawTape::dropOwned(fz_context* ctx)
{
  for (fz_text* text : texts_)
    fz_drop_text(ctx, text);
  texts_.clear();
}

bool DrawTape::addName(const char* name, Command& command)
{
  bool ok = true;
  try {
    // The size before the append is the index the new name will get.
    command.number = static_cast<int32_t>(names_.size());
    names_.emplace_back(name ? name : "");
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  return ok;
}

// The list applies ctm as it runs, so the recorded matrices already lead to the target's space and
// play needs no matrix of its own. The scissor lets MuPDF leave out objects outside the area, and
// with cutTexts also trims filled texts.
void DrawTape::record(fz_context* ctx, fz_display_list* list, fz_matrix ctm, fz_rect scissor,
                      bool cutTexts)
{
  // Made outside the try: if this throws, there is no recorder to drop yet.
  fz_device* recorder = TapeRecorder::create(ctx, this, scissor, cutTexts);
  fz_try(ctx)
  {
    // The recorder's copy: an argument may not survive the jump.
    fz_run_display_list(ctx, list, recorder, ctm,
                        reinterpret_cast<TapeRecorder*>(recorder)->scissor, nullptr);
    fz_close_device(ctx, recorder);
  }
  fz_always(ctx)
  {
    fz_drop_device(ctx, recorder);
  }
  fz_catch(ctx)
  {
    fz_rethrow(ctx);
  }
}

// Hands one command to the matching device call. The kind decides how object, evenOdd and number
// are read, so each case must mirror the callback that recorded it.
void DrawTape::playOne(fz_context* ctx, fz_device* dev, const Command& c)
{
  // The pointer into colors_ holds for the call because playing does not add to the tape. A
  // negative index means the command has no colour.
  const float* color = c.color >= 0 ? &colors_[static_cast<size_t>(c.color)] : nullptr;
  auto path = static_cast<const fz_path*>(c.object);
  auto text = static_cast<const fz_text*>(c.object);
  auto image = static_cast<fz_image*>(const_cast<void*>(c.object));
  switch (c.kind) {
  case Kind::FillPath:
    fz_fill_path(ctx, dev, path, c.evenOdd, c.ctm, c.cs, color, c.alpha, c.params);
    break;
  case Kind::StrokePath:
    fz_stroke_path(ctx, dev, path, c.stroke, c.ctm, c.cs, color, c.alpha, c.params);
    break;
  case Kind::ClipPath:
    fz_clip_path(ctx, dev, path, c.evenOdd, c.ctm, c.rect);
    break;
  case Kind::ClipStrokePath:
    fz_clip_stroke_path(ctx, dev, path, c.stroke, c.ctm, c.rect);
    break;
  case Kind::FillText:
    fz_fill_text(ctx, dev, text, c.ctm, c.cs, color, c.alpha, c.params);
    break;
  case Kind::StrokeText:
    fz_stroke_text(ctx, dev, text, c.stroke, c.ctm, c.cs, color, c.alpha, c.params);
    break;
  case Kind::ClipText:
    fz_clip_text(ctx, dev, text, c.ctm, c.rect);
    break;
  case Kind::ClipStrokeText:
    fz_clip_stroke_text(ctx, dev, text, c.stroke, c.ctm, c.rect);
    break;
  case Kind::IgnoreText:
    fz_ignore_text(ctx, dev, text, c.ctm);
    break;
  case Kind::FillShade:
    fz_fill_shade(ctx, dev, static_cast<fz_shade*>(const_cast<void*>(c.object)), c.ctm, c.alpha,
                  c.params);
    break;
  case Kind::FillImage:
    fz_fill_image(ctx, dev, image, c.ctm, c.alpha, c.params);
    break;
  case Kind::FillImageMask:
    fz_fill_image_mask(ctx, dev, image, c.ctm, c.cs, color, c.alpha, c.params);
    break;
  case Kind::ClipImageMask:
    fz_clip_image_mask(ctx, dev, image, c.ctm, c.rect);
    break;
  case Kind::PopClip:
    fz_pop_clip(ctx, dev);
    break;
  case Kind::BeginMask:
    fz_begin_mask(ctx, dev, c.rect, c.evenOdd, c.cs, color, c.params);
    break;
  case Kind::EndMask:
    fz_end_mask(ctx, dev);
    break;
  case Kind::BeginGroup:
    fz_begin_group(ctx, dev, c.rect, c.cs, c.evenOdd, c.knockout, c.number, c.alpha);
    break;
  case Kind::EndGroup:
    fz_end_group(ctx, dev);
    break;
  case Kind::BeginTile:
    // A tile the target has cached draws itself: its content is skipped
    // up to the matching end.
    if (fz_begin_tile_id(ctx, dev, c.rect, c.view, c.xstep, c.ystep, c.ctm, c.number))
      tileSkipDepth_ = 1;
    break;
  case Kind::EndTile:
    // Also reached for a tile whose content was skipped, so the target gets an end for each begin
    // it was given.
    fz_end_tile(ctx, dev);
    break;
  case Kind::RenderFlags:
    fz_render_flags(ctx, dev, c.number, c.clear);
    break;
  case Kind::DefaultColorspaces:
    fz_set_default_colorspaces(ctx, dev,
                               static_cast<fz_default_colorspaces*>(const_cast<void*>(c.object)));
    break;
  case Kind::BeginLayer:
    fz_begin_layer(ctx, dev, names_[static_cast<size_t>(c.number)].c_str());
    break;
  case Kind::EndLayer:
    fz_end_layer(ctx, dev);
    break;
  }
}

// Plays commands until the tape ends, more answers false or MuPDF aborts. The position and the
// tile skip depth are members, so a later call resumes even in the middle of a skipped tile. Only
// an abort answers false; true can also mean that commands are left.
bool DrawTape::play(fz_context* ctx, fz_device* dev, bool (*more)(void*), void* data)
{
  bool aborted = false;
  for (bool first = true; next_ < commands_.size() && !aborted; first = false) {
    // The first command is played without asking, so a call makes headway even when its time is
    // already up.
    if (!first && !more(data))
      break;
    // Advanced before playing, so a command that fails is not tried again by the next call.
    const Command& c = commands_[next_++];
    // For a cached tile holding a path and an inner tile, the depth goes 1 at the outer begin, 2
    // at the inner begin, 1 at the inner end and 0 at the outer end. That last end is not skipped
    // but falls through to be played.
    if (tileSkipDepth_ > 0) {
      if (c.kind == Kind::BeginTile)
        ++tileSkipDepth_;
      else if (c.kind == Kind::EndTile)
        --tileSkipDepth_;
      if (tileSkipDepth_ > 0)
        continue;
    }
    // Each command has its own try, so an error costs one object and the rest of the page is still
    // drawn.
    fz_try(ctx)
    {
      playOne(ctx, dev, c);
    }
    fz_catch(ctx)
    {
      // An abort stops the tape. Other errors become warnings, which reach the context's warning
      // callback; under a WarningScope that notes the image being drawn, if there is one.
      if (fz_caught(ctx) == FZ_ERROR_ABORT)
        aborted = true;
      else
        fz_warn(ctx, "ignoring error while drawing: %s", fz_caught_message(ctx));
    }
  }
  return !aborted;
}

} // namespace folvane::render
