// Links and the outline of a document carried into its PDF/A rewrite: the
// PDF writer leaves out links that are not printed, and its pages are the
// source's, one for one, but may lie the other way round in their boxes.
#pragma once

#include <folvane/types.h>

// Replaces the link annotations of the result's pages by the source's and
// the result's outline by the source's. Page references go to the result's
// pages, named destinations are written out, places on a page follow the
// page's new box and rotation. Links are made printable, as PDF/A asks;
// actions PDF/A forbids are left out, and a link that only had such an
// action with them. Engine errors stop the copy of one page or of the
// outline.
void PDFACopyLinksAndOutline(DDDoc result, DDDoc source);
