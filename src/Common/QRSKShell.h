// The traced doors to the OCR runtime: each passes its call through and
// its result back unchanged; with a trace switch at 1 it shows the call's
// arguments in a note before the call (input switch) and with its results
// after it (output switch). The switches come from the application's
// information file, "StopAtQRSKInput" and "StopAtQRSKOutput". Main thread.
#pragma once

#include <qrsk/qrsk.h>

// Reads both switches (a missing key reads 0); answers 0.
int shellQRSK();
RECERR shell_RecCreateDoc(int sid, const char* pDocFile, HDOC* phDoc, int mode);
RECERR shell_RecSetOutputFormat(int sid, const char* pFormatname);
RECERR shell_kRecOpenImgFile(const char* pFilename, HIMGFILE* pHIMGFILE, int mode, int filetype);
RECERR shell_RecCloseDoc(int sid, HDOC hDoc);
RECERR shell_kRecCloseImgFile(HIMGFILE hIFile);
RECERR shell_RecConvert2Doc(int sid, HDOC hDoc, const char* pOutputFilename);
RECERR shell_kRecLoadImg(int sid, HIMGFILE hIFile, HPAGE* phPage, int iPage);
RECERR shell_kRecPreprocessImg(int sid, HPAGE hPage);
RECERR shell_kRecFreeImg(HPAGE hPage);
RECERR shell_kRecRecognize(int sid, HPAGE hPage, const char* pFilename);
RECERR shell_RecInsertPage(int sid, HDOC hDoc, HPAGE hPage, int iPage);
RECERR shell_kRecSetIntSetting(int sid, const char* setting, int new_value);
RECERR shell_kRecGetImgFilePageCount(HIMGFILE hIFile, int* lpPageCount);
RECERR shell_kRecSetCodePage(int sid, const char* pCodePageName);
RECERR shell_kRecSetRMTradeoff(int sid, int tradeoff);
RECERR shell_kRecSetDecompMethod(int sid, int method);
RECERR shell_kRecSetPageDescription(int sid, int pdesc);
RECERR shell_kRecSetNongriddedTableDetect(int sid, int bDetect);
RECERR shell_kRecSetCBProgMon(int sid, void* pCallback);
RECERR shell_kRecGetImgInfo(int sid, HPAGE hPage, int iiImg, void** ppImg);
RECERR shell_kRecSaveImgF(int sid, const char* pFilename, int imgfileformat, HPAGE hPage, int iiImg,
                          int bAppend);
RECERR shell_kRecCopyOCRZones(HPAGE hPageDst, HPAGE hPageSrc);
RECERR shell_kRecSetPreserveOriginalImg(int sid, int bPreserve);
RECERR shell_kRecSetSingleLanguageDetection(int sid, int bSingle);
RECERR shell_kRecSetLanguages(int sid, const int* pLanguages);
RECERR shell_kRecLoadImgF(int sid, const char* pFilename, HPAGE* phPage, int iPage);
RECERR shell_kRecSetCompressionLevel(int sid, int level);
RECERR shell_kRecSetRetainColor(int sid, int bRetain);
RECERR shell_RecSetOutputLevel(int sid, int level);
RECERR shell_kRecConvertImg(int sid, HPAGE hPageSrc, HPAGE* phPageDst, int format);
