// The CUPS calls printing makes, from libcups loaded the first time a
// printer is listed or a job sent: linked, the library and what it brings
// (Kerberos, Avahi, GnuTLS) would be mapped at every launch.
#pragma once

#include <cups/cups.h>
#include <cups/ppd.h>

#define TESSARIN_CUPS_CALLS(X)                                                                     \
  X(cupsGetDests2)                                                                                 \
  X(cupsFreeDests)                                                                                 \
  X(cupsGetOption)                                                                                 \
  X(cupsAddOption)                                                                                 \
  X(cupsFreeOptions)                                                                               \
  X(cupsCopyDestInfo)                                                                              \
  X(cupsFreeDestInfo)                                                                              \
  X(cupsFindDestSupported)                                                                         \
  X(cupsFindDestDefault)                                                                           \
  X(cupsCheckDestSupported)                                                                        \
  X(cupsCreateDestJob)                                                                             \
  X(cupsStartDestDocument)                                                                         \
  X(cupsWriteRequestData)                                                                          \
  X(cupsFinishDestDocument)                                                                        \
  X(cupsCancelDestJob)                                                                             \
  X(cupsLastErrorString)                                                                           \
  X(cupsGetPPD2)                                                                                   \
  X(ppdOpenFile)                                                                                   \
  X(ppdClose)                                                                                      \
  X(ippGetCount)                                                                                   \
  X(ippGetString)                                                                                  \
  X(ippGetResolution)

// The PPD calls are deprecated but the only source of a printer's language level.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
struct CupsLibrary {
#define TESSARIN_CUPS_MEMBER(name) decltype(&::name) name = nullptr;
  TESSARIN_CUPS_CALLS(TESSARIN_CUPS_MEMBER)
#undef TESSARIN_CUPS_MEMBER
};
#pragma GCC diagnostic pop

// Every call, or null when libcups or one of them is missing: there are
// then no printers and no job goes out.
const CupsLibrary* CupsLoad();
