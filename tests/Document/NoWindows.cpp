// The document model's suite runs without windows: documents have no views
// and showing them does nothing.
#include "DocumentTestSupport.h"

namespace document_test {

void installWindowSide(int*) {}

void removeWindows() {}

void removeWindowSide() {}

} // namespace document_test
