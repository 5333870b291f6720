/*
 * Puts a thin wrapper around each recognition engine call that can show an alert before and after
 * it. shellQRSK reads the two switches from Info.json; until it has run, both are off and the
 * wrappers just forward. Each wrapper follows the same path: trace the inputs, call the engine
 * with the arguments unchanged, trace them again with the results, and return the engine's code.
 * Errors are neither handled nor turned into exceptions here. Where a call takes text, the engine
 * function ending in U8 is used.
 */
#include "Common/QRSKShell.h"

#include "Common/AlertShortcuts.h"
#include "Common/LocalizedString.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <cstdint>

namespace {

// Plain globals without a lock: the first governs the "Start" alerts, the second the "End" alerts.
int32_t gInputSwitch = 0;
int32_t gOutputSwitch = 0;

// Lets the switches be written as number, text or boolean: 1, " 1 " and true all give 1. A missing
// key or a text that is no number gives 0.
int32_t integerValue(const QJsonValue& value)
{
  if (value.isDouble())
    return static_cast<int32_t>(value.toDouble());
  if (value.isString())
    return value.toString().trimmed().toInt();
  if (value.isBool())
    return value.toBool() ? 1 : 0;
  return 0;
}

// Passing null for %s is undefined, so null is spelled out. This serves the traces only; the
// engine still receives the null pointer.
const char* text(const char* s)
{
  return s ? s : "(null)";
}

// The format arrives as a variable, so the compiler cannot match it against the arguments: keep
// their order and types in step by hand. Arguments are evaluated even with the switch off. Only
// the value 1 turns a trace on; 2 leaves it off.
template <class... Args> void trace(int32_t traceSwitch, const char* format, Args... args)
{
  if (traceSwitch == 1)
    AVAlertNoteString(QString::asprintf(format, args...));
}

} // namespace

int shellQRSK()
{
  QFile file(LocalizedString::ResourceFolder() + QStringLiteral("/Info.json"));
  QJsonObject info;
  // A missing or malformed file leaves the object empty, which sets both switches to 0, also when
  // they were on before.
  if (file.open(QIODevice::ReadOnly))
    info = QJsonDocument::fromJson(file.readAll()).object();
  gInputSwitch = integerValue(info.value(QStringLiteral("StopAtQRSKInput")));
  gOutputSwitch = integerValue(info.value(QStringLiteral("StopAtQRSKOutput")));
  return 0;
}

// The new handle appears in the "End" trace only, as *phDoc has no result before the call. It is
// read there whether or not tracing is on.
RECERR shell_RecCreateDoc(int sid, const char* pDocFile, HDOC* phDoc, int mode)
{
  trace(gInputSwitch, "Start RecCreateDoc sid=%d pDocFile=%s mode=%d", sid, text(pDocFile), mode);
  const RECERR ret = RecCreateDocU8(sid, pDocFile, phDoc, mode);
  trace(gOutputSwitch, "End RecCreateDoc sid=%d pDocFile=%s mode=%d phDoc=%p ret=%d", sid,
        text(pDocFile), mode, static_cast<const void*>(phDoc ? *phDoc : nullptr), ret);
  return ret;
}

// Shows the format name in both traces, with a null name spelled out.
RECERR shell_RecSetOutputFormat(int sid, const char* pFormatname)
{
  trace(gInputSwitch, "Start RecSetOutputFormat sid=%d pFormatname=%s", sid, text(pFormatname));
  const RECERR ret = RecSetOutputFormatU8(sid, pFormatname);
  trace(gOutputSwitch, "End RecSetOutputFormat sid=%d pFormatname=%s ret=%d", sid,
        text(pFormatname), ret);
  return ret;
}

// Has no sid to trace. The file handle is read through pHIMGFILE after the call, and a null
// pHIMGFILE is shown as a null handle.
RECERR shell_kRecOpenImgFile(const char* pFilename, HIMGFILE* pHIMGFILE, int mode, int filetype)
{
  trace(gInputSwitch, "Start kRecOpenImgFile pFilename=%s mode=%d filetype=%d", text(pFilename),
        mode, filetype);
  const RECERR ret = kRecOpenImgFileU8(pFilename, pHIMGFILE, mode, filetype);
  trace(gOutputSwitch, "End kRecOpenImgFile pFilename=%s mode=%d filetype=%d pHIMGFILE=%p ret=%d",
        text(pFilename), mode, filetype, static_cast<const void*>(pHIMGFILE ? *pHIMGFILE : nullptr),
        ret);
  return ret;
}

// The "End" trace prints hDoc after the close; that is fine as only the pointer's value is used,
// never what it points to.
RECERR shell_RecCloseDoc(int sid, HDOC hDoc)
{
  trace(gInputSwitch, "Start RecCloseDoc sid=%d hDoc=%p", sid, static_cast<const void*>(hDoc));
  const RECERR ret = RecCloseDoc(sid, hDoc);
  trace(gOutputSwitch, "End RecCloseDoc sid=%d hDoc=%p ret=%d", sid, static_cast<const void*>(hDoc),
        ret);
  return ret;
}

// As with the document, the handle is printed after closing by value only.
RECERR shell_kRecCloseImgFile(HIMGFILE hIFile)
{
  trace(gInputSwitch, "Start kRecCloseImgFile hIFile=%p", static_cast<const void*>(hIFile));
  const RECERR ret = kRecCloseImgFile(hIFile);
  trace(gOutputSwitch, "End kRecCloseImgFile hIFile=%p ret=%d", static_cast<const void*>(hIFile),
        ret);
  return ret;
}

// Takes the output name as UTF-8 and hands it to the U8 function; both traces show it beside the
// document handle.
RECERR shell_RecConvert2Doc(int sid, HDOC hDoc, const char* pOutputFilename)
{
  trace(gInputSwitch, "Start RecConvert2Doc  sid=%d hDoc=%p pOutputFilename=%s", sid,
        static_cast<const void*>(hDoc), text(pOutputFilename));
  const RECERR ret = RecConvert2DocU8(sid, hDoc, pOutputFilename);
  trace(gOutputSwitch, "End RecConvert2Doc  sid=%d hDoc=%p pOutputFilename=%s ret=%d", sid,
        static_cast<const void*>(hDoc), text(pOutputFilename), ret);
  return ret;
}

// Loads from an image file that is already open, given by its handle; shell_kRecLoadImgF takes a
// file name instead. The page handle is traced after the call.
RECERR shell_kRecLoadImg(int sid, HIMGFILE hIFile, HPAGE* phPage, int iPage)
{
  trace(gInputSwitch, "Start kRecLoadImg sid=%d hIFile=%p iPage=%d", sid,
        static_cast<const void*>(hIFile), iPage);
  const RECERR ret = kRecLoadImg(sid, hIFile, phPage, iPage);
  trace(gOutputSwitch, "End kRecLoadImg sid=%d hIFile=%p iPage=%d phPage=%p ret=%d", sid,
        static_cast<const void*>(hIFile), iPage,
        static_cast<const void*>(phPage ? *phPage : nullptr), ret);
  return ret;
}

// The page handle goes in by value, so the caller's handle stays the same and both traces show the
// same pointer.
RECERR shell_kRecPreprocessImg(int sid, HPAGE hPage)
{
  trace(gInputSwitch, "Start kRecPreprocessImg sid=%d hPage=%p", sid,
        static_cast<const void*>(hPage));
  const RECERR ret = kRecPreprocessImg(sid, hPage);
  trace(gOutputSwitch, "End kRecPreprocessImg sid=%d hPage=%p ret=%d", sid,
        static_cast<const void*>(hPage), ret);
  return ret;
}

// Takes the handle by value, so the caller's own variable still holds the old pointer afterwards.
RECERR shell_kRecFreeImg(HPAGE hPage)
{
  trace(gInputSwitch, "Start kRecFreeImg hPage=%p", static_cast<const void*>(hPage));
  const RECERR ret = kRecFreeImg(hPage);
  trace(gOutputSwitch, "End kRecFreeImg hPage=%p ret=%d", static_cast<const void*>(hPage), ret);
  return ret;
}

// pFilename may be null as far as the traces are concerned; the engine gets it as it came.
RECERR shell_kRecRecognize(int sid, HPAGE hPage, const char* pFilename)
{
  trace(gInputSwitch, "Start kRecRecognize sid=%d hPage=%p pFilename=%s", sid,
        static_cast<const void*>(hPage), text(pFilename));
  const RECERR ret = kRecRecognizeU8(sid, hPage, pFilename);
  trace(gOutputSwitch, "End kRecRecognize sid=%d hPage=%p pFilename=%s ret=%d", sid,
        static_cast<const void*>(hPage), text(pFilename), ret);
  return ret;
}

// iPage is forwarded as given, with no shift between 0-based and 1-based counting.
RECERR shell_RecInsertPage(int sid, HDOC hDoc, HPAGE hPage, int iPage)
{
  trace(gInputSwitch, "Start RecInsertPage sid=%d hDoc=%p hPage=%p iPage=%d", sid,
        static_cast<const void*>(hDoc), static_cast<const void*>(hPage), iPage);
  const RECERR ret = RecInsertPage(sid, hDoc, hPage, iPage);
  trace(gOutputSwitch, "End RecInsertPage sid=%d hDoc=%p hPage=%p iPage=%d ret=%d", sid,
        static_cast<const void*>(hDoc), static_cast<const void*>(hPage), iPage, ret);
  return ret;
}

// The setting is chosen by its name, so the trace shows that text together with the new value.
RECERR shell_kRecSetIntSetting(int sid, const char* setting, int new_value)
{
  trace(gInputSwitch, "Start kRecSetIntSetting sid=%d setting=%s new_value=%d", sid, text(setting),
        new_value);
  const RECERR ret = kRecSetIntSettingU8(sid, setting, new_value);
  trace(gOutputSwitch, "End kRecSetIntSetting sid=%d setting=%s new_value=%d ret=%d", sid,
        text(setting), new_value, ret);
  return ret;
}

// The count is an output and so missing from the "Start" trace; the "End" trace shows 0 when
// lpPageCount is null, which looks the same as a count of 0.
RECERR shell_kRecGetImgFilePageCount(HIMGFILE hIFile, int* lpPageCount)
{
  trace(gInputSwitch, "Start kRecGetImgFilePageCount hIFile=%p", static_cast<const void*>(hIFile));
  const RECERR ret = kRecGetImgFilePageCount(hIFile, lpPageCount);
  trace(gOutputSwitch, "End kRecGetImgFilePageCount hIFile=%p lpPageCount=%d ret=%d",
        static_cast<const void*>(hIFile), (lpPageCount ? *lpPageCount : 0), ret);
  return ret;
}

// The code page is passed by name, not by number, hence %s in the traces.
RECERR shell_kRecSetCodePage(int sid, const char* pCodePageName)
{
  trace(gInputSwitch, "Start kRecSetCodePage sid=%d pCodePageName=%s", sid, text(pCodePageName));
  const RECERR ret = kRecSetCodePageU8(sid, pCodePageName);
  trace(gOutputSwitch, "End kRecSetCodePage sid=%d pCodePageName=%s ret=%d", sid,
        text(pCodePageName), ret);
  return ret;
}

// The wrapper checks no range; tradeoff reaches the engine as it is.
RECERR shell_kRecSetRMTradeoff(int sid, int tradeoff)
{
  trace(gInputSwitch, "Start kRecSetRMTradeoff sid=%d tradeoff=%d", sid, tradeoff);
  const RECERR ret = kRecSetRMTradeoff(sid, tradeoff);
  trace(gOutputSwitch, "End kRecSetRMTradeoff sid=%d tradeoff=%d ret=%d", sid, tradeoff, ret);
  return ret;
}

// Here too the number is forwarded unchecked, and ret is the only result.
RECERR shell_kRecSetDecompMethod(int sid, int method)
{
  trace(gInputSwitch, "Start kRecSetDecompMethod sid=%d method=%d", sid, method);
  const RECERR ret = kRecSetDecompMethod(sid, method);
  trace(gOutputSwitch, "End kRecSetDecompMethod sid=%d method=%d ret=%d", sid, method, ret);
  return ret;
}

// pdesc is traced as a signed decimal number, whatever it stands for in the engine.
RECERR shell_kRecSetPageDescription(int sid, int pdesc)
{
  trace(gInputSwitch, "Start kRecSetPageDescription sid=%d pdesc=%d", sid, pdesc);
  const RECERR ret = kRecSetPageDescription(sid, pdesc);
  trace(gOutputSwitch, "End kRecSetPageDescription sid=%d pdesc=%d ret=%d", sid, pdesc, ret);
  return ret;
}

// bDetect is an int, so a value other than 0 or 1 is passed on and traced unchanged.
RECERR shell_kRecSetNongriddedTableDetect(int sid, int bDetect)
{
  trace(gInputSwitch, "Start kRecSetNongriddedTableDetect sid=%d bDetect=%d", sid, bDetect);
  const RECERR ret = kRecSetNongriddedTableDetect(sid, bDetect);
  trace(gOutputSwitch, "End kRecSetNongriddedTableDetect sid=%d bDetect=%d ret=%d", sid, bDetect,
        ret);
  return ret;
}

// The callback travels as an untyped pointer, so the compiler cannot check its signature. The
// wrapper only prints its address and never calls it.
RECERR shell_kRecSetCBProgMon(int sid, void* pCallback)
{
  trace(gInputSwitch, "Start kRecSetCBProgMon sid=%d pCallback=%p", sid,
        static_cast<const void*>(pCallback));
  const RECERR ret = kRecSetCBProgMon(sid, pCallback);
  trace(gOutputSwitch, "End kRecSetCBProgMon sid=%d pCallback=%p ret=%d", sid,
        static_cast<const void*>(pCallback), ret);
  return ret;
}

// ppImg receives a pointer from the engine; the "End" trace prints that pointer, or null when
// ppImg itself is null, and does not look at the data behind it.
RECERR shell_kRecGetImgInfo(int sid, HPAGE hPage, int iiImg, void** ppImg)
{
  trace(gInputSwitch, "Start kRecGetImgInfo sid=%d hPage=%p iiImg=%d", sid,
        static_cast<const void*>(hPage), iiImg);
  const RECERR ret = kRecGetImgInfo(sid, hPage, iiImg, ppImg);
  trace(gOutputSwitch, "End kRecGetImgInfo sid=%d hPage=%p iiImg=%d ppImg=%p ret=%d", sid,
        static_cast<const void*>(hPage), iiImg, static_cast<const void*>(ppImg ? *ppImg : nullptr),
        ret);
  return ret;
}

// Six inputs, all in both traces: a change to the parameters has to be made in two format strings
// and two argument lists.
RECERR shell_kRecSaveImgF(int sid, const char* pFilename, int imgfileformat, HPAGE hPage, int iiImg,
                          int bAppend)
{
  trace(gInputSwitch,
        "Start kRecSaveImgF sid=%d pFilename=%s imgfileformat=%d hPage=%p iiImg=%d bAppend=%d", sid,
        text(pFilename), imgfileformat, static_cast<const void*>(hPage), iiImg, bAppend);
  const RECERR ret = kRecSaveImgFU8(sid, pFilename, imgfileformat, hPage, iiImg, bAppend);
  trace(gOutputSwitch,
        "End kRecSaveImgF sid=%d pFilename=%s imgfileformat=%d hPage=%p iiImg=%d bAppend=%d ret=%d",
        sid, text(pFilename), imgfileformat, static_cast<const void*>(hPage), iiImg, bAppend, ret);
  return ret;
}

// The destination comes first and the source second, in the call as in the traces; both have the
// same type, so a swap would compile unnoticed.
RECERR shell_kRecCopyOCRZones(HPAGE hPageDst, HPAGE hPageSrc)
{
  trace(gInputSwitch, "Start kRecCopyOCRZones hPageDst=%p hPageSrc=%p",
        static_cast<const void*>(hPageDst), static_cast<const void*>(hPageSrc));
  const RECERR ret = kRecCopyOCRZones(hPageDst, hPageSrc);
  trace(gOutputSwitch, "End kRecCopyOCRZones hPageDst=%p hPageSrc=%p ret=%d",
        static_cast<const void*>(hPageDst), static_cast<const void*>(hPageSrc), ret);
  return ret;
}

// The flag is forwarded as an int without being reduced to 0 or 1.
RECERR shell_kRecSetPreserveOriginalImg(int sid, int bPreserve)
{
  trace(gInputSwitch, "Start kRecSetPreserveOriginalImg sid=%d bPreserve=%d", sid, bPreserve);
  const RECERR ret = kRecSetPreserveOriginalImg(sid, bPreserve);
  trace(gOutputSwitch, "End kRecSetPreserveOriginalImg sid=%d bPreserve=%d ret=%d", sid, bPreserve,
        ret);
  return ret;
}

// Has no output besides ret, so the "End" trace adds just that to the inputs.
RECERR shell_kRecSetSingleLanguageDetection(int sid, int bSingle)
{
  trace(gInputSwitch, "Start kRecSetSingleLanguageDetection sid=%d bSingle=%d", sid, bSingle);
  const RECERR ret = kRecSetSingleLanguageDetection(sid, bSingle);
  trace(gOutputSwitch, "End kRecSetSingleLanguageDetection sid=%d bSingle=%d ret=%d", sid, bSingle,
        ret);
  return ret;
}

// The traces give the array's address only, since no length comes with it and its end is not known
// here.
RECERR shell_kRecSetLanguages(int sid, const int* pLanguages)
{
  trace(gInputSwitch, "Start kRecSetLanguages sid=%d pLanguages=%p", sid,
        static_cast<const void*>(pLanguages));
  const RECERR ret = kRecSetLanguages(sid, pLanguages);
  trace(gOutputSwitch, "End kRecSetLanguages sid=%d pLanguages=%p ret=%d", sid,
        static_cast<const void*>(pLanguages), ret);
  return ret;
}

// Works from a file name, without a file handle from shell_kRecOpenImgFile; the resulting page
// handle is read after the call.
RECERR shell_kRecLoadImgF(int sid, const char* pFilename, HPAGE* phPage, int iPage)
{
  trace(gInputSwitch, "Start kRecLoadImgF sid=%d pFilename=%s iPage=%d", sid, text(pFilename),
        iPage);
  const RECERR ret = kRecLoadImgFU8(sid, pFilename, phPage, iPage);
  trace(gOutputSwitch, "End kRecLoadImgF sid=%d pFilename=%s iPage=%d phPage=%p ret=%d", sid,
        text(pFilename), iPage, static_cast<const void*>(phPage ? *phPage : nullptr), ret);
  return ret;
}

// level is passed through without limits of its own.
RECERR shell_kRecSetCompressionLevel(int sid, int level)
{
  trace(gInputSwitch, "Start kRecSetCompressionLevel sid=%d level=%d", sid, level);
  const RECERR ret = kRecSetCompressionLevel(sid, level);
  trace(gOutputSwitch, "End kRecSetCompressionLevel sid=%d level=%d ret=%d", sid, level, ret);
  return ret;
}

// Both traces show the flag as received, so an unexpected value can be seen there.
RECERR shell_kRecSetRetainColor(int sid, int bRetain)
{
  trace(gInputSwitch, "Start kRecSetRetainColor sid=%d bRetain=%d", sid, bRetain);
  const RECERR ret = kRecSetRetainColor(sid, bRetain);
  trace(gOutputSwitch, "End kRecSetRetainColor sid=%d bRetain=%d ret=%d", sid, bRetain, ret);
  return ret;
}

// Same parameter shape as the compression level, but a separate engine setting; the two calls do
// not affect each other here.
RECERR shell_RecSetOutputLevel(int sid, int level)
{
  trace(gInputSwitch, "Start RecSetOutputLevel sid=%d level=%d", sid, level);
  const RECERR ret = RecSetOutputLevel(sid, level);
  trace(gOutputSwitch, "End RecSetOutputLevel sid=%d level=%d ret=%d", sid, level, ret);
  return ret;
}

// Source and destination are separate: hPageSrc goes in by value and is shown in both traces,
// while the new handle comes back through phPageDst and is shown at the end only.
RECERR shell_kRecConvertImg(int sid, HPAGE hPageSrc, HPAGE* phPageDst, int format)
{
  trace(gInputSwitch, "Start kRecConvertImg sid=%d hPageSrc=%p format=%d", sid,
        static_cast<const void*>(hPageSrc), format);
  const RECERR ret = kRecConvertImg(sid, hPageSrc, phPageDst, format);
  trace(gOutputSwitch, "End kRecConvertImg sid=%d hPageSrc=%p format=%d phPageDst=%p ret=%d", sid,
        static_cast<const void*>(hPageSrc), format,
        static_cast<const void*>(phPageDst ? *phPageDst : nullptr), ret);
  return ret;
}
