// A page's drawing commands taken once from its display list and played
// onto one device in slices: an interval render walks the list once and
// draws each command once, however many calls it is spread over.
#pragma once

#include <mupdf/fitz.h>

#include <cstdint>
#include <string>
#include <vector>

namespace folvane::render {

class DrawTape {
public:
  // Takes the commands of `list` as drawn with `ctm` inside `scissor`. The
  // tape borrows the list's paths, texts, images and colour spaces: the list
  // must outlive it. With `cutTexts`, texts that reach past the scissor are
  // cut to the glyphs inside it (worth it when the scissor is a band of the
  // page); those cut texts are the tape's, dropped by `dropOwned`. Throws
  // MuPDF errors (call inside fz_try).
  void record(fz_context* ctx, fz_display_list* list, fz_matrix ctm, fz_rect scissor,
              bool cutTexts = false);

  // Plays the next commands onto `dev` until all are played or `more(data)`
  // answers false (asked before each command but the first). A command that
  // fails is skipped with a warning, as a list run does; an abort stops the
  // play and answers false. Answers true while the tape may go on.
  bool play(fz_context* ctx, fz_device* dev, bool (*more)(void*), void* data);

  bool finished() const { return next_ >= commands_.size(); }
  // Drops the texts the tape made; call before it goes.
  void dropOwned(fz_context* ctx);
  size_t size() const { return commands_.size(); }

  enum class Kind : uint8_t;
  struct Command;

private:
  friend struct TapeRecorder;
  // Fails with false when out of memory.
  bool add(const Command& command, const float* color, int components);
  bool addName(const char* name, Command& command);
  bool own(fz_text* text);
  void playOne(fz_context* ctx, fz_device* dev, const Command& c);

  std::vector<Command> commands_;
  std::vector<float> colors_;
  std::vector<std::string> names_;
  std::vector<fz_text*> texts_;
  size_t next_ = 0;
  int tileSkipDepth_ = 0;
};

enum class DrawTape::Kind : uint8_t {
  FillPath,
  StrokePath,
  ClipPath,
  ClipStrokePath,
  FillText,
  StrokeText,
  ClipText,
  ClipStrokeText,
  IgnoreText,
  FillShade,
  FillImage,
  FillImageMask,
  ClipImageMask,
  PopClip,
  BeginMask,
  EndMask,
  BeginGroup,
  EndGroup,
  BeginTile,
  EndTile,
  RenderFlags,
  DefaultColorspaces,
  BeginLayer,
  EndLayer,
};

// One device call with its arguments; objects are borrowed from the list.
struct DrawTape::Command {
  Kind kind{};
  int8_t evenOdd = 0; // also luminosity, isolated
  int8_t knockout = 0;
  int32_t color = -1; // index into the colour store, -1 for none
  int32_t number = 0; // blend mode, tile id, render flags set, layer name
  int32_t clear = 0;  // render flags cleared
  const void* object = nullptr;
  const fz_stroke_state* stroke = nullptr;
  fz_colorspace* cs = nullptr;
  fz_matrix ctm{};
  fz_rect rect{}; // scissor or area
  fz_rect view{};
  float xstep = 0, ystep = 0, alpha = 1;
  fz_color_params params{};
};

} // namespace folvane::render
