// A recording OCR runtime linked in place of the real one: every call is
// logged by name, answers what the test sets, and the conversion copies
// the image file to the output, so the order and the cleanup of a
// conversion can be checked without Ghostscript.
#pragma once

#include <qrsk/qrsk.h>

#include <map>
#include <string>
#include <vector>

namespace fake_qrsk {

struct State {
  std::vector<std::string> calls;
  int pageCount = 1;
  // Recognition answers by 1-based page; 0 for the others.
  std::map<int, RECERR> recognizeResults;
  RECERR initResult = REC_OK;
  RECERR initPlusResult = REC_OK;
  RECERR convertResult = REC_OK;
  // Handles the runtime gave and the caller has not given back.
  int liveDocs = 0;
  int liveFiles = 0;
  int loosePages = 0;
  std::string imageFile;
  std::string output;
};

State& state();
// A fresh state.
void reset();
// How many calls had that name.
int count(const std::string& name);

} // namespace fake_qrsk
