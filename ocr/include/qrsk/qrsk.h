/* The OCR runtime's C interface: a kernel (calls beginning kRec) that opens
 * image files, loads, prepares and recognises pages, and a document layer
 * (calls beginning Rec) that collects recognised pages and writes them out.
 * Every call answers a RECERR: 0 for success, a warning with the bit 31
 * clear and a non-zero value, or an error.
 *
 * This runtime reads PDF files as image files (file type 46): a page is one
 * page of the file. Recognition adds an invisible text layer to pages that
 * carry no text of their own. The document is written as PDF; with
 * compatibility 8 as PDF/A-2b. Main thread only; one session at a time. */
#ifndef QRSK_QRSK_H
#define QRSK_QRSK_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t RECERR;
typedef struct RECDOC_S* HDOC;
typedef struct RECIMGFILE_S* HIMGFILE;
typedef struct RECPAGE_S* HPAGE;

enum {
  REC_OK = 0,
  /* Warnings of recognition: the page counts as recognised. */
  NO_TXT_WARN = 0x4C902,       /* the page has no text, none was found */
  ZONE_SKIPPED_WARN = 0x4C905, /* recognition was skipped for the page */
  /* Errors. */
  API_INIT_ERR = (int32_t)0x8004C001,      /* not started, or started twice */
  API_PARAMETER_ERR = (int32_t)0x8004C002, /* a null or out-of-range argument */
  API_FILE_ERR = (int32_t)0x8004C003,      /* a file could not be read or written */
  API_MEMORY_ERR = (int32_t)0x8004C004,
  API_CONVERT_ERR = (int32_t)0x8004C005,       /* the PDF writer failed */
  API_NOT_SUPPORTED_ERR = (int32_t)0x8004C0FF, /* a call this runtime does not offer */
  /* An error of recognition that still counts as recognised. */
  RECOGNITION_WARN_ERR = (int32_t)0x8004C904
};

/* File types of kRecOpenImgFileU8. */
enum { FF_PDF = 46 };

/* Starts the kernel. resourceFolder holds the PDF/A definition file
 * "PDFA_def.ps" and the colour profile "srgb.icc"; languages is a "+"-joined
 * list of recognition languages ("eng+deu"), null for "eng". */
RECERR kRecInitU8(const char* resourceFolder, const char* languages);
/* Starts the document layer; needs the kernel. */
RECERR RecInitPlusU8(const char* company, const char* product);
/* Shut down; each closes what its layer still holds. */
RECERR RecQuitPlus(void);
RECERR kRecQuit(void);

/* Owned: release with RecCloseDoc. docFile and mode are not read. */
RECERR RecCreateDocU8(int sid, const char* docFile, HDOC* phDoc, int mode);
RECERR RecCloseDoc(int sid, HDOC hDoc);
/* Only "Converters.Text.PDF". */
RECERR RecSetOutputFormatU8(int sid, const char* formatName);
/* "Converters.Text.PDF.Compatibility": 8 writes PDF/A-2b, anything else PDF. */
RECERR kRecSetIntSettingU8(int sid, const char* setting, int value);
/* Owned: release with kRecCloseImgFile. Opens a PDF file for reading. */
RECERR kRecOpenImgFileU8(const char* fileName, HIMGFILE* phFile, int mode, int fileType);
RECERR kRecCloseImgFile(HIMGFILE hFile);
RECERR kRecGetImgFilePageCount(HIMGFILE hFile, int* pCount);
/* Owned: release with kRecFreeImg, unless inserted into a document.
 * iPage -1 loads the page after the last loaded one. */
RECERR kRecLoadImg(int sid, HIMGFILE hFile, HPAGE* phPage, int iPage);
RECERR kRecPreprocessImg(int sid, HPAGE hPage);
RECERR kRecRecognizeU8(int sid, HPAGE hPage, const char* zoneFile);
RECERR kRecFreeImg(HPAGE hPage);
/* The document takes the page over; iPage -1 appends. */
RECERR RecInsertPage(int sid, HDOC hDoc, HPAGE hPage, int iPage);
/* Writes the document's pages to outputFile. */
RECERR RecConvert2DocU8(int sid, HDOC hDoc, const char* outputFile);

/* Calls of the runtime's wider interface that this runtime does not offer:
 * each answers API_NOT_SUPPORTED_ERR and writes no out argument. */
RECERR kRecSetCodePageU8(int sid, const char* codePage);
RECERR kRecSetRMTradeoff(int sid, int tradeoff);
RECERR kRecSetDecompMethod(int sid, int method);
RECERR kRecSetPageDescription(int sid, int description);
RECERR kRecSetNongriddedTableDetect(int sid, int detect);
RECERR kRecSetCBProgMon(int sid, void* progressProc);
RECERR kRecGetImgInfo(int sid, HPAGE hPage, int imageIndex, void** info);
RECERR kRecSaveImgFU8(int sid, const char* fileName, int format, HPAGE hPage, int imageIndex,
                      int append);
RECERR kRecCopyOCRZones(HPAGE hDst, HPAGE hSrc);
RECERR kRecSetPreserveOriginalImg(int sid, int preserve);
RECERR kRecSetSingleLanguageDetection(int sid, int single);
RECERR kRecSetLanguages(int sid, const int* languages);
RECERR kRecLoadImgFU8(int sid, const char* fileName, HPAGE* phPage, int iPage);
RECERR kRecSetCompressionLevel(int sid, int level);
RECERR kRecSetRetainColor(int sid, int retain);
RECERR RecSetOutputLevel(int sid, int level);
RECERR kRecConvertImg(int sid, HPAGE hSrc, HPAGE* phDst, int format);

#ifdef __cplusplus
}
#endif

#endif
