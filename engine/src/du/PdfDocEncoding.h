// PDFDocEncoding (ISO 32000-1 Annex D), both directions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace folvane::du {

// The character of a PDFDocEncoding byte; U+FFFD for the undefined codes
// 0x7F, 0x9F and 0xAD. Codes 0x00-0x17 are the control characters of the
// same value (as MuPDF reads them).
char16_t pdfDocToUnicode(unsigned char byte);
// The PDFDocEncoding byte of a UTF-16 unit; false when the character has no
// code there (surrogates, U+FFFD, U+00AD and everything outside the table).
bool unicodeToPdfDoc(char16_t unit, unsigned char* byteOut);
// Writes the PDFDocEncoding bytes of the units to out up to the first unit
// without a code; answers how many were written.
size_t unicodeRunToPdfDoc(std::u16string_view units, char* out);

} // namespace folvane::du
