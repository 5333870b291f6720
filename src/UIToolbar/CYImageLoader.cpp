/*
 * Gives fixed answers to image and cursor requests: a lookup returns null whatever the name, so
 * callers must cope with null. A cursor request passes through three functions, the innermost of
 * which discards the folder it asks for.
 */
#include "UIToolbar/CYImageLoader.h"

#include "Common/LocalizedString.h"

#include <QString>

QImage* CYImageLoader::LoadImageFromName(const char*)
{
  return nullptr;
}

QImage* CYImageLoader::LoadImageFromName_i(const char*)
{
  return nullptr;
}

QCursor* CYImageLoader::LoadCursorFromName(const char* name)
{
  return LoadCursorFromName_i(name);
}

QCursor* CYImageLoader::LoadCursorFromName_i(const char*)
{
  (void)LocalizedString::ResourceFolder();
  return nullptr;
}

int32_t ParseImageResName(const char*)
{
  return 1;
}

void OVAppLoadImage(const char*, int32_t) {}

QCursor* OVAppLoadCursor(const char* name)
{
  return CYImageLoader::LoadCursorFromName(name);
}

bool IsImageScaled()
{
  return false;
}
