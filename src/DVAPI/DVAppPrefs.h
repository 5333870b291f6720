// Typed section/key accessors of the viewer preferences. Section and key are
// UTF-8; the key stored is "Section.Key", or whichever of the two is
// non-empty; with both null or empty readers answer their default and
// writers do nothing. None of these raises or shows a message.
#pragma once

#include <folvane/types.h>

class QColor;
class QString;

// The store key, or an empty string when the pair gives none.
QString ConstructPrefKey(const char* section, const char* key);

DUBool DVAppGetPrefBool(const char* section, const char* key, DUBool defaultValue);
int32_t DVAppGetPrefInt(const char* section, const char* key, int32_t defaultValue);
double DVAppGetPrefDouble(const char* section, const char* key, double defaultValue);
// Owned: free with DUfree. Null when absent.
char* DVAppGetPrefString(const char* section, const char* key);
// Empty when absent.
QString DVAppGetPrefNSString(const char* section, const char* key);
DUAtom DVAppGetPrefAtom(const char* section, const char* key, DUAtom defaultValue);
// Owned: release with DUTextDestroy. Empty when absent.
DUText DVAppGetPrefText(const char* section, const char* key);
// *fileSys becomes null (the default file system); *path an owned path name
// (release with DUFileSysReleasePath), made from an empty text when absent.
void DVAppGetPrefPathName(const char* section, const char* key, DUFileSys* fileSys,
                          DUPathName* path);
QColor DVAppGetPrefNSColor(const char* section, const char* key, const QColor& defaultValue);
// Cabinets are not kept: always null.
DUCab DVAppGetPrefCab(const char* section, const char* key);

void DVAppSetPrefBool(const char* section, const char* key, DUBool value);
void DVAppSetPrefInt(const char* section, const char* key, int32_t value);
void DVAppSetPrefDouble(const char* section, const char* key, double value);
void DVAppSetPrefString(const char* section, const char* key, const char* value);
void DVAppSetPrefAtom(const char* section, const char* key, DUAtom value);
void DVAppSetPrefText(const char* section, const char* key, DUText value);
void DVAppSetPrefPathName(const char* section, const char* key, DUFileSys fileSys, DUPathName path);
void DVAppSetPrefNSColor(const char* section, const char* key, const QColor& value);
// Does nothing.
void DVAppSetPrefCab(const char* section, const char* key, DUCab value);
// Removes every key beginning with "section."; null or empty does nothing.
void DVAppRemovePref(const char* section);
