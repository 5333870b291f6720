// The document's export commands: each opens Save As on the road of one
// from-PDF conversion handler, named by the identifier the conversion
// plug-ins register.
#include "Common/YuDocEngine.h"
#include "DVAPI/DVDocParams.h"
#include "Document/YSDoc.h"

namespace {

void exportWith(YSDoc* doc, const char* uniqueID)
{
  _t_DVDocSaveParams params{};
  params.size = sizeof params;
  params.pdfOnly = 0;
  params.filterID = uniqueID;
  params.useDefaults = 0;
  params.openFile = 1;
  doc->saveAsWithParams(&params);
}

} // namespace

int16_t YSDoc::saveAsWithParams(const _t_DVDocSaveParams* params)
{
  if (!params)
    return 0;
  return saveAs(params->pdfOnly == 0, params->filterID, params->useDefaults != 0,
                params->openFile != 0);
}

void YSDoc::exportToJPEG()
{
  exportWith(this, "com.ynok.quarnel.jpeg");
}

void YSDoc::exportToPNG()
{
  exportWith(this, "com.ynok.quarnel.png");
}

void YSDoc::exportToJPX()
{
  exportWith(this, "com.ynok.quarnel.jpx");
}

// The frame's action calls it by this name.
void YSDoc::exprotToTIFF()
{
  exportWith(this, "com.ynok.quarnel.tiff");
}

void YSDoc::exportToSimpleText()
{
  exportWith(this, "com.ynok.quarnel.TextTransSimple");
}

void YSDoc::exportToUnicodeText()
{
  exportWith(this, "com.ynok.quarnel.TextTransUnicode");
}

void YSDoc::exportToRTF()
{
  exportWith(this, "com.ynok.quarnel.rtf");
}

void YSDoc::exportToWordDocx()
{
  exportWith(this, "com.ynok.quarnel.docx");
}

void YSDoc::exportToXLS()
{
  exportWith(this, "com.ynok.quarnel.xls");
}

void YSDoc::exportToXLSX()
{
  exportWith(this, "com.ynok.quarnel.xlsx");
}

void YSDoc::exportToPPTX()
{
  exportWith(this, "com.ynok.quarnel.pptx");
}

bool YSDoc::canExportTo() const
{
  return !YuPDDocIsPackage(pdDoc_);
}

bool YSDoc::canExportToImage() const
{
  return canExportTo();
}
