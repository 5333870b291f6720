// The label a document gives a page in its /PageLabels number tree, as
// the page number shown to readers.
#pragma once

#include <folvane/types.h>

#include <QString>

// Empty when the document has no labels for the page.
QString AnnotsPageLabel(DDDoc doc, int32_t page);

// The label text of one range: prefix, then the number in the style
// ("D", "R", "r", "A", "a"; empty: no number).
QString AnnotsFormatPageLabel(const QString& style, const QString& prefix, int32_t number);
