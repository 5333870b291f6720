// Printing viewer documents. Printing installs the bridge that runs the
// print job; without it nothing prints.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>

struct _t_DVDocPrintParams;

class DVPrintBridge {
public:
  virtual ~DVPrintBridge() = default;
  // The print settings dialog, then the print job.
  virtual void print(DVDoc doc) = 0;
  // Writes the first and last page back into the caller's record.
  virtual void printPagesWithParams(DVDoc doc, _t_DVDocPrintParams* params) = 0;
};

// Not owned; null uninstalls. Answers the previous one.
DVPrintBridge* DVInstallPrintBridge(DVPrintBridge* bridge);

// Set while a print job sends its pages: page rendering and idle work wait.
void DVSetPrintJobRunning(bool running);
bool DVPrintJobRunning();

void DVDocDoPrint(DVDoc doc);
// A page range outside the document (an end below 0 or past the last page;
// descending ranges print counting down), or a negative range count, raises
// engine error 3 before anything prints. First and last page are written
// back: swapped when descending, last lowered to the last page.
void DVDocPrintPagesWithParams(DVDoc doc, const _t_DVDocPrintParams* params);
// Not provided: each shows its "not implemented yet" note.
void DVDocPrintPages(DVDoc doc, int32_t firstPage, int32_t lastPage, int32_t psLevel,
                     DUBool binaryOK, DUBool shrinkToFit);
void DVDocPrintSeparations(void* params);
