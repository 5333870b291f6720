// The image commands: Copy Image, Save Image As (the selected image) and
// Save All Images As (every image of the document), their menus, and the
// writing of page images as BMP, TIFF or JPEG files.
#pragma once

#include "Menu/DVMenuTypes.h"

#include <folvane/notify.h>
#include <folvane/types.h>

#include <QString>

#include <cstdint>

// Client data of SaveImageAsExecute.
enum : intptr_t { kSaveSelectedImage = 1, kSaveAllImages = 2 };

// Owned: release with DVMenuRelease. "SelectImage": Copy Image, Save Image
// As, Save All Images As.
_t_DVMenu GetImageSelMenu(DVDoc doc);
// Appends "SaveAllImageAs"; the page context menus add it too.
void AddSaveAllImageMenuItem(_t_DVMenu menu);

// Hands these commands to the image floating bar.
void InstallImageFloatingCommands();

DUBool CopyImageEnabled(void* clientData);
void CopyImageExecute(void* clientData);
DUBool SaveImageAsEnabled(void* clientData);
DUBool SaveAllImageAsEnabled(void* clientData);
void SaveImageAsExecute(void* mode);

// The format a path's extension names, case aside: "BMP", "TIFF" (tiff,
// tif) or "JPEG" (jpg, jpeg); empty for any other.
QByteArray ImageFormatForPath(const QString& path);
// Renders the page at w x h and writes it atomically; false when nothing
// was written.
bool SavePageToImage(DDPage page, int32_t w, int32_t h, const QString& path);

// The selected part of an image at the active page view's zoom.
bool SaveImageFile(DDEElement element, int16_t rotation, const _t_DUFixedRect& rect,
                   const QString& path);
// Every copyable image of the document, path first, then path's base name
// with "_Image_N"; existing files are confirmed first. Answers the count
// written.
int32_t SaveAllImageFile(DDDoc doc, const QString& path);
// One image at its own pixel size.
bool SaveImageToFile(DDEElement element, const QString& path);

// Another format converted to PDF through the conversion handlers: the
// path of the PDF made; empty for a PDF or on failure (alerted).
QString ConvertFileToPDF(const QString& path);
