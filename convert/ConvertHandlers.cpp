/*
 * Registers one export handler per row of a format table and carries out the conversions. The
 * address of the row travels as the client data, so shared callbacks can tell which format they
 * serve. A conversion turns the target path into a string, then hands the document to the text or
 * image writer. Image formats also carry a settings cabinet, which is filled with defaults, edited
 * in a dialog and read back at conversion. The engine is reached through gConv, which must be
 * filled before registration.
 */
#include "ConvertHandlers.h"

#include "Common/LocalizedString.h"
#include "ConvertImports.h"
#include "ConvertSettingsDialog.h"
#include "PageImages.h"
#include "PageText.h"

#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

enum class Kind { PlainText, UnicodeText, Image };

struct Format {
  const char* id;
  _t_DVConversionFileFilter filter;
  Kind kind;
  // Qt's name of the image format.
  const char* imageFormat;
  // The name Save As shows beside the extension: two formats share "txt".
  const char* titleKey;
};

// Handlers keep pointers to these rows and their filters, so the table needs static storage.
const Format kFormats[] = {
    {"com.ynok.quarnel.TextTransSimple", {"txt"}, Kind::PlainText, nullptr, "convert_title_text"},
    {"com.ynok.quarnel.TextTransUnicode",
     {"txt"},
     Kind::UnicodeText,
     nullptr,
     "convert_title_unicode_text"},
    {"com.ynok.quarnel.png", {"png"}, Kind::Image, "png", "convert_title_png"},
    {"com.ynok.quarnel.jpeg", {"jpg"}, Kind::Image, "jpeg", "convert_title_jpeg"},
    {"com.ynok.quarnel.tiff", {"tif"}, Kind::Image, "tiff", "convert_title_tiff"},
};

// Owned by the viewer's handler list, which keeps it for the run.
DUText titleOf(const Format& format)
{
  // The length is passed in bytes, not characters: a title of 3 UTF-16 units gives 6.
  const QString title = LocalizedString::Lookup(QString::fromLatin1(format.titleKey));
  return gConv.DUTextFromSizedUnicode(title.utf16(), DU_UTF16HOST,
                                      int32_t(title.size() * sizeof(char16_t)));
}

// Resolutions outside the limits are clamped, so 5 becomes 12 and 5000 becomes 2400. A null
// cabinet leaves the struct's own defaults.
PageImageSettings imageSettings(DUCab settings)
{
  PageImageSettings read;
  if (!settings)
    return read;
  read.dpi =
      std::clamp(gConv.DUCabGetInt(settings, kConvertResolutionKey, kConvertDefaultResolution),
                 kConvertMinResolution, kConvertMaxResolution);
  read.gray = gConv.DUCabGetInt(settings, kConvertGrayKey, 0) != 0;
  return read;
}

// An exception from the engine or a null string gives an empty result, which convert treats as
// failure. The engine's string is freed here once it has been copied.
QString targetOf(DUPathName path, DUFileSys fileSys)
{
  char* display = nullptr;
  try {
    display = gConv.DUFileSysDisplayStringFromPath(fileSys, path);
  } catch (...) {
    return {};
  }
  const QString target = display ? QString::fromUtf8(display) : QString();
  if (display)
    gConv.DUfree(display);
  return target;
}

uint16_t convert(DUCab settings, uint32_t, DDDoc doc, DUPathName path, DUFileSys fileSys, void*,
                 void* clientData)
{
  const Format& format = *static_cast<const Format*>(clientData);
  const QString target = targetOf(path, fileSys);
  if (!doc || target.isEmpty())
    return 0;
  switch (format.kind) {
  case Kind::PlainText:
    return WriteDocumentText(doc, target, false) ? 1 : 0;
  case Kind::UnicodeText:
    return WriteDocumentText(doc, target, true) ? 1 : 0;
  case Kind::Image:
    return WritePageImages(doc, target, format.imageFormat, imageSettings(settings)) ? 1 : 0;
  }
  return 0;
}

// Text formats have no settings and return null, which imageSettings and showSettings accept.
DUCab defaultSettings(const char*, void* clientData)
{
  const Format& format = *static_cast<const Format*>(clientData);
  if (format.kind != Kind::Image)
    return nullptr;
  DUCab settings = gConv.DUCabNew();
  gConv.DUCabPutInt(settings, kConvertResolutionKey, kConvertDefaultResolution);
  gConv.DUCabPutInt(settings, kConvertGrayKey, 0);
  return settings;
}

void showSettings(DUCab settings, void*)
{
  if (!settings)
    return;
  // The dialog starts from the clamped values, and the cabinet changes only if it is accepted.
  PageImageSettings chosen = imageSettings(settings);
  if (!RunConvertSettingsDialog(chosen))
    return;
  gConv.DUCabPutInt(settings, kConvertResolutionKey, chosen.dpi);
  gConv.DUCabPutInt(settings, kConvertGrayKey, chosen.gray ? 1 : 0);
}

} // namespace

void RegisterConvertHandlers()
{
  for (const Format& format : kFormats) {
    _t_DVConversionFromPDFHandler handler{};
    handler.common.size = sizeof handler;
    handler.common.title = titleOf(format);
    // Cuts an identifier that is too long for the field and still ends it with a zero.
    std::snprintf(handler.common.uniqueID, sizeof handler.common.uniqueID, "%s", format.id);
    handler.common.fileFilters = &format.filter;
    handler.common.numFileFilters = 1;
    handler.common.GetDefaultSettings = &defaultSettings;
    if (format.kind == Kind::Image)
      handler.common.ShowSettingsDialog = &showSettings;
    handler.common.Convert = reinterpret_cast<void*>(&convert);
    handler.common.clientData = const_cast<Format*>(&format);
    gConv.DVAppRegisterFromPDFHandler(&handler);
  }
}

// Both members of the result belong together, since convert reads its format from the client data.
ConvertHandlerCall ConvertHandlerFor(const char* uniqueID)
{
  for (const Format& format : kFormats)
    if (std::strcmp(format.id, uniqueID) == 0)
      return {&convert, const_cast<Format*>(&format)};
  return {};
}
