/*
 * Wraps one interpreter instance: start creates it, run feeds it program text and gathers what it
 * prints, and finish, also called by the destructor, ends it. After finish, run answers false
 * until start succeeds again.
 */
#include "Ghostscript.h"

#include <ghostscript/iapi.h>
#include <ghostscript/ierrors.h>

namespace qrsk {

namespace {

int GSDLLCALL noInput(void*, char*, int)
{
  return 0;
}

int GSDLLCALL capture(void* handle, const char* text, int length)
{
  static_cast<std::string*>(handle)->append(text, static_cast<size_t>(length));
  return length;
}

} // namespace

Ghostscript::~Ghostscript()
{
  finish();
}

bool Ghostscript::start(const std::vector<std::string>& args)
{
  if (instance_ || gsapi_new_instance(&instance_, this) < 0) {
    return false;
  }
  gsapi_set_stdio_with_handle(instance_, noInput, capture, capture, &output_);
  gsapi_set_arg_encoding(instance_, GS_ARG_ENCODING_UTF8);
  std::vector<char*> argv;
  argv.reserve(args.size());
  for (const std::string& arg : args)
    argv.push_back(const_cast<char*>(arg.c_str()));
  const int code = gsapi_init_with_args(instance_, static_cast<int>(argv.size()), argv.data());
  // Set before the result is looked at: once initialisation was tried, even in vain, gsapi_exit
  // has to come before the instance is deleted.
  initialised_ = true;
  if (code < 0) {
    finish();
    return false;
  }
  return true;
}

bool Ghostscript::run(const std::string& program)
{
  if (!instance_)
    return false;
  output_.clear();
  int exitCode = 0;
  const int code = gsapi_run_string(instance_, program.c_str(), 0, &exitCode);
  // A program that executes quit ends with gs_error_Quit, a negative code that is no failure.
  return code >= 0 || code == gs_error_Quit;
}

void Ghostscript::finish()
{
  if (!instance_)
    return;
  if (initialised_)
    gsapi_exit(instance_);
  gsapi_delete_instance(instance_);
  instance_ = nullptr;
  initialised_ = false;
}

std::string PostScriptString(const std::string& text)
{
  std::string literal = "(";
  for (char c : text) {
    if (c == '(' || c == ')' || c == '\\')
      literal += '\\';
    literal += c;
  }
  return literal + ")";
}

} // namespace qrsk
