// The one Ghostscript interpreter of a conversion, driven with PostScript
// the runtime writes itself over fixed file names in its private folder.
#pragma once

#include <string>
#include <vector>

namespace qrsk {

class Ghostscript {
public:
  Ghostscript() = default;
  ~Ghostscript();
  Ghostscript(const Ghostscript&) = delete;
  Ghostscript& operator=(const Ghostscript&) = delete;

  // A new instance with UTF-8 arguments (args[0] is the program name).
  bool start(const std::vector<std::string>& args);
  // Runs the program text; false when the interpreter reports an error.
  bool run(const std::string& program);
  // Closes the device, which finishes its output file, and the interpreter.
  void finish();

  // What the interpreter printed since the last run, as data.
  const std::string& output() const { return output_; }

private:
  void* instance_ = nullptr;
  bool initialised_ = false;
  std::string output_;
};

// The text as a PostScript string literal, parentheses and backslashes
// escaped.
std::string PostScriptString(const std::string& text);

} // namespace qrsk
