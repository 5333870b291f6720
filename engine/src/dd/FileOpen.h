// Opening a PDF file into a MuPDF document (open and re-bind share it).
#pragma once

#include "dd/FileStamp.h"

#include <cstdio>
#include <string>
#include <sys/types.h>

struct fz_context;
struct pdf_document;

namespace folvane::dd {

struct OpenedFile {
  FILE* fp = nullptr; // read by pdf; close after dropping pdf
  pdf_document* pdf = nullptr;
  dev_t dev = 0;
  ino_t ino = 0;
  FileStamp stamp; // of the bytes pdf reads
};

// Files up to 64 MB are read through a sealed in-memory copy made at
// opening, so that a save as still has every byte when another program
// rewrites the file in place; larger ones are read from the file itself.
// The copy of the file's first size bytes; -1 when none can be made.
int privateCopyOf(int fd, off_t size);

// Identity of an existing path; raises the mapped errno code (a folder
// raises 0x400A0001).
void fileIdentity(const std::string& path, dev_t* dev, ino_t* ino);
// Opens and parses the file: errno codes, 0x20020001 without "%PDF-" in the
// first 1024 bytes, 0x40010005 when it cannot be parsed, 0x40030029 for a
// handler other than Standard, 0x40030034 for an unsupported revision.
OpenedFile openPdfFile(const std::string& path);
// Drops what openPdfFile answered (null fields are fine).
void closeOpenedFile(OpenedFile& file);

// Before MuPDF first looks at the layers of a document just opened: a
// layer list nested or long past any real need is dropped from it in
// memory. Never throws.
void readLayersWithinDepth(fz_context* ctx, pdf_document* pdf);

} // namespace folvane::dd
