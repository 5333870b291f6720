// Print output: the page rasterised in bands at the record's resolution,
// written as PostScript level 2 image operators or handed to a band sink.
// Each band is a memory render with the record's matrix moved down to the
// band, so printing shares the display lists and filters of the screen.
#include "core/ErrorMap.h"

#include <folvane/dd.h>
#include <folvane/errors.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kBandRows = 128;
constexpr int kMaxSide = 1 << 16;

bool emptyClip(const _t_DUFixedRect& r)
{
  return r.left == r.right || r.top == r.bottom;
}

// Renders rows [y0, y0 + rows) from the top of the paper into RGBA pixels.
void renderBand(DDPage page, const _t_DDPrintParams& p, int y0, int rows, std::vector<uint8_t>& px,
                uint8_t background)
{
  px.assign(static_cast<size_t>(p.paperWidth) * rows * 4, background);
  _t_RipDeviceInfo dev{};
  dev.size = DD_RIP_DEVICE_INFO_SIZE;
  dev.format = DD_RIP_FORMAT_RGBA;
  dev.width = p.paperWidth;
  dev.height = rows;
  dev.antialiasText = dev.antialiasGraphics = dev.antialiasImages = 1;
  // The record's device space has its origin at the paper's bottom-left.
  const float shift = static_cast<float>(p.paperHeight - y0 - rows);
  const _t_DURealMatrix m{p.matrix[0], p.matrix[1], p.matrix[2],
                          p.matrix[3], p.matrix[4], p.matrix[5] - shift};
  DDPageDrawContentsToMemoryExV3(page, &m, p.flags, emptyClip(p.clip) ? nullptr : &p.clip, 0, &dev,
                                 px.data(), nullptr, nullptr);
}

void checkParams(const _t_DDPrintParams* p)
{
  if (!p || p->size < DD_PRINT_PARAMS_SIZE || p->paperWidth <= 0 || p->paperHeight <= 0 ||
      p->paperWidth > kMaxSide || p->paperHeight > kMaxSide)
    DURaise(DU_ERR_BAD_PARAMETER);
}

template <class EachBand> void forEachBand(const _t_DDPrintParams& p, EachBand each)
{
  for (int y = 0; y < p.paperHeight; y += kBandRows) {
    if (y > 0 && p.cancelProc && p.cancelProc(p.cancelProcData))
      DURaise(DU_ERR_CANCELLED);
    each(y, std::min(kBandRows, p.paperHeight - y));
  }
}

// PackBits-style run-length encoding (the RunLengthDecode filter's input).
std::string runLength(const uint8_t* data, size_t n)
{
  std::string out;
  size_t i = 0;
  while (i < n) {
    size_t run = 1;
    while (i + run < n && run < 128 && data[i + run] == data[i])
      ++run;
    if (run > 1) {
      out += static_cast<char>(257 - run);
      out += static_cast<char>(data[i]);
      i += run;
      continue;
    }
    size_t lit = 1;
    while (i + lit < n && lit < 128 && (i + lit + 1 >= n || data[i + lit] != data[i + lit + 1]))
      ++lit;
    out += static_cast<char>(lit - 1);
    out.append(reinterpret_cast<const char*>(data + i), lit);
    i += lit;
  }
  out += static_cast<char>(128); // end of data
  return out;
}

std::string ascii85(const std::string& in)
{
  std::string out;
  int column = 0;
  auto put = [&](char c) {
    out += c;
    if (++column == 75) {
      out += '\n';
      column = 0;
    }
  };
  for (size_t i = 0; i < in.size(); i += 4) {
    const size_t n = std::min<size_t>(4, in.size() - i);
    uint32_t word = 0;
    for (size_t k = 0; k < 4; ++k)
      word = (word << 8) | (k < n ? static_cast<uint8_t>(in[i + k]) : 0);
    if (word == 0 && n == 4) {
      put('z');
      continue;
    }
    char digits[5];
    for (int k = 4; k >= 0; --k) {
      digits[k] = static_cast<char>('!' + word % 85);
      word /= 85;
    }
    for (size_t k = 0; k < n + 1; ++k)
      put(digits[k]);
  }
  out += "~>\n";
  return out;
}

void write(FILE* f, const std::string& s)
{
  if (std::fwrite(s.data(), 1, s.size(), f) != s.size()) {
    const DUErrorCode code = folvane::core::errnoToCode(errno);
    DURaise(code ? code : DU_ERR_FILE);
  }
}

} // namespace

extern "C" {

// PostScript level 2 into the FILE* at p->output (null writes nothing);
// blank bands are left out. A cancel raises 0x20000001.
void DDPagePrintContentsWithParams(DDPage page, const _t_DDPrintParams* p)
{
  checkParams(p);
  FILE* out = static_cast<FILE*>(p->output);
  if (!out)
    return;
  std::vector<uint8_t> px;
  std::vector<uint8_t> rgb;
  forEachBand(*p, [&](int y, int rows) {
    renderBand(page, *p, y, rows, px, 255);
    rgb.resize(static_cast<size_t>(p->paperWidth) * rows * 3);
    bool blank = true;
    for (size_t i = 0, o = 0; i < px.size(); i += 4, o += 3) {
      rgb[o] = px[i];
      rgb[o + 1] = px[i + 1];
      rgb[o + 2] = px[i + 2];
      blank = blank && px[i] == 255 && px[i + 1] == 255 && px[i + 2] == 255;
    }
    if (blank)
      return;
    const int w = p->paperWidth;
    char head[512];
    std::snprintf(head, sizeof head,
                  "gsave\n0 %d translate %d %d scale\n/DeviceRGB setcolorspace\n"
                  "<< /ImageType 1 /Width %d /Height %d /BitsPerComponent 8 "
                  "/Decode [0 1 0 1 0 1] /ImageMatrix [%d 0 0 -%d 0 %d]\n"
                  "/DataSource currentfile /ASCII85Decode filter /RunLengthDecode filter >> "
                  "image\n",
                  p->paperHeight - y - rows, w, rows, w, rows, w, rows, rows);
    write(out, head);
    write(out, ascii85(runLength(rgb.data(), rgb.size())));
    write(out, "grestore\n");
  });
  if (std::fflush(out) != 0)
    DURaise(DU_ERR_FILE);
}

// p->output is a _t_DDPrintSink*: each band goes to its procedure as RGBA
// premultiplied over transparency, with its place in device pixels.
void DDPagePrintContentsWithParamsMac(DDPage page, const _t_DDPrintParams* p)
{
  checkParams(p);
  const auto* sink = static_cast<const _t_DDPrintSink*>(p->output);
  if (!sink)
    return;
  if (sink->size < sizeof(_t_DDPrintSink) || !sink->band)
    DURaise(DU_ERR_BAD_PARAMETER);
  std::vector<uint8_t> px;
  forEachBand(*p, [&](int y, int rows) {
    renderBand(page, *p, y, rows, px, 0);
    const _t_DURealRect where{0, static_cast<float>(p->paperHeight - y),
                              static_cast<float>(p->paperWidth),
                              static_cast<float>(p->paperHeight - y - rows)};
    sink->band(sink->sinkData, px.data(), p->paperWidth, rows, p->paperWidth * 4, &where);
  });
}

} // extern "C"
