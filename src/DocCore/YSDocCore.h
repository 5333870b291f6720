// The document core: what a document's features share without a window.
#pragma once

namespace ys_doc_core {
// The core's version of its own interface, for the link check.
int coreVersion();
} // namespace ys_doc_core
