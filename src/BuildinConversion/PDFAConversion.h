// Save As PDF/A: the built-in from-PDF conversion handler, which rewrites a
// document through the OCR runtime and copies back what the runtime does
// not carry over (CloneNecessaryData). Main thread.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>

struct _t_StatusMonitorProcs;

// Registers the handler "com.ynok.quarnel.pdfa" with the from-PDF registry.
void InitToPDFAHandler();

// The handler's convert procedure: 1 when the file at path was written.
// Reads only doc, path, fileSys and status (a status-monitor record or
// null).
uint16_t PDFAConvertFromPDF(DUCab settings, uint32_t flags, DDDoc doc, DUPathName path,
                            DUFileSys fileSys, void* status, void* clientData);

// Writes the file at source (UTF-8) as PDF/A to destination (UTF-8),
// reporting progress to monitor (may be null). Shows its own messages.
bool Mirot_SaveAsPDFA(const char* source, const char* destination,
                      const _t_StatusMonitorProcs* monitor);

// Starts the OCR runtime, both layers; true when both started.
bool Mirot_LoadEngine();
// Shuts both layers of the OCR runtime down; answers true.
bool Mirot_UnloadEngine();

// What _CompareFilePathProc looks for and finds.
struct PDFAOpenPathQuery {
  const char* path = nullptr; // UTF-8
  bool ret = false;
};
// Document enumeration procedure: sets ret and stops at the first open
// document whose file is the query's path, however either is spelled.
DUBool _CompareFilePathProc(DVDoc doc, void* query);
