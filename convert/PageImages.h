// Pages drawn by the engine into images at a resolution and in a colour,
// and written one image file per page.
#pragma once

#include <folvane/types.h>

#include <QImage>
#include <QString>

struct PageImageSettings {
  int32_t dpi = 150;
  bool gray = false;
};

// The page as shown (crop box, page rotation, annotations) on white; a
// null image when the engine raised.
QImage RenderPageImage(DDDoc doc, int32_t page, const PageImageSettings& settings);

// The file of one page of a document of pageCount pages: the target itself
// for a single page, else "<name>_<page from 1>.<extension>" beside it.
QString PageImagePath(const QString& target, int32_t page, int32_t pageCount);

// Writes every page in the format ("png", "jpeg", "tiff"), a few pages
// encoding at once; false when a page cannot be drawn or written, and
// drawing stops at the first such page seen.
bool WritePageImages(DDDoc doc, const QString& target, const char* format,
                     const PageImageSettings& settings);
