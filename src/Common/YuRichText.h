// The plain text of an annotation's rich text ("RC"): the characters under
// its body element, run together.
#pragma once

#include <QString>

#include <cstdint>

// Never null: the empty string stands for no text, and for XML that is
// malformed, not UTF-8, too large, or declares a DTD (entities of a DTD
// could expand without bound or reach outside the document).
QString xmlGetFlatText(const char* bytes, int32_t count);
