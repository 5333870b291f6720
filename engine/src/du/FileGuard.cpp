#include "du/FileGuard.h"

#include <atomic>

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
