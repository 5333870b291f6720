// Read streams over files and memory, MuPDF fz_streams.
#pragma once

#include <folvane/types.h>

#include <cstdint>

struct fz_stream;
struct fz_context;

namespace folvane::du {
struct FileStreamState;
} // namespace folvane::du

struct _t_DUStmRec {
  static constexpr uint32_t kMagic = 0x53544D31; // "STM1"
  uint32_t magic = kMagic;
  fz_stream* stm = nullptr; // owned: dropped by DUStmClose
  folvane::du::FileStreamState* file = nullptr; // owned by stm; null for memory streams
};

namespace folvane::du {

// The MuPDF stream behind a handle (borrowed); raises 0x40000002 for null or
// a handle that is not a live stream.
fz_stream* streamOf(DUStm stm);
// A handle owning a MuPDF stream (dropped if the handle cannot be made).
DUStm wrapStream(fz_stream* stm, fz_context* ctx);

} // namespace folvane::du
