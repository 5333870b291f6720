#include "YSDocCore.h"

namespace ys_doc_core {
int coreVersion() { return 1; }
} // namespace ys_doc_core
