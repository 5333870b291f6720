// Info dictionary look-ups of the engine bridge, preferring the document's
// XMP values where the two overlap.
#pragma once

#include <folvane/types.h>

#include <QString>

#include <cstdint>

// Tells the user what a metadata write of the document left out of its XMP
// packet, as YuSaveAdditionalDataToPDDoc answers it; nothing for 0, nor for
// what was told last time for that document.
void YuNoteXmpLeftOut(DDDoc doc, int64_t leftOut);

// The Info entry's text; "" when absent or when the engine raises.
QString YuPDDocGetInfo(DDDoc doc, const char* key);
// Title, Author, Subject, Keywords, Creator and Producer from the XMP model
// when it has them, any key else from the Info dictionary. "" for a document
// no viewer document shows, or without an XMP model.
QString YuGetDocInfoByKey(DDDoc doc, const char* key);
// The same for any engine document, shown by a viewer document or not.
QString YuGetDocInfoByKeyWithoutCheckingAVDoc(DDDoc doc, const char* key);
// Stores the text as a PDF text string, or removes the key for an empty
// text; an engine error shows its text in a note and stores nothing.
void YuSetDocInfoByKey(DDDoc doc, const char* key, const QString& text);
// The catalog's AcroForm SigFlags: bit 1 (with flag: bits 1 and 2); 0 on an
// engine error.
int32_t YuSignatureInDoc(DDDoc doc, int32_t flag);
// 1 under the rights-protection handler "Ynok:DRPSecurity".
int32_t YuIsDRPEncrypted(DDDoc doc);
// A PDF text string's text; "" for no bytes or when the engine raises.
QString getStringValue(const char* bytes, int32_t length);
