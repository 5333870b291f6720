#include "du/FileGuard.h"

#include <atomic>

// Test seam: a test program may define this to answer before the installed
// check (1 bound, 0 not bound, -1 ask the check). The reference is bound
// when the library loads, so only the program itself can supply it; the
// library exports nothing that changes the guard.
extern "C" __attribute__((weak, visibility("default"))) int
folvane_test_document_file_check(const char* absolutePath);

namespace folvane::du {
namespace {
std::atomic<DocumentFileCheck> gCheck{nullptr};
} // namespace

void setDocumentFileCheck(DocumentFileCheck check)
{
  gCheck.store(check, std::memory_order_release);
}

bool isDocumentFile(const char* absolutePath)
{
  if (folvane_test_document_file_check) {
    const int answer = folvane_test_document_file_check(absolutePath);
    if (answer >= 0)
      return answer != 0;
  }
  const DocumentFileCheck check = gCheck.load(std::memory_order_acquire);
  if (!check)
    return false;
  try {
    return check(absolutePath);
  } catch (...) {
    return false;
  }
}

} // namespace folvane::du
