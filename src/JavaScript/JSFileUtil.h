// Plain routines the script classes share: paths of a document, its data
// objects (the "EmbeddedFiles" name tree), temporary files, PDF dates, mail
// and byte strings. None of them talks to the script engine.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>
#include <string>

class QDateTime;

// Six UTF-8 strings in the order the callers fill them.
struct tagMAIL_OPTIONS {
  std::string attachmentPath;
  std::string to;
  std::string cc;
  std::string bcc;
  std::string subject;
  std::string message;
};

// The platform path of the document's file; "" for none or an engine error.
std::string PDDocGetPathName(DDDoc doc);
// The device-independent path text made absolute against the folder of the
// document's file; the text itself when that cannot be done.
std::string GetAbsolutePath(DDDoc doc, DUText text);
// A relative text joined to the folder of the document's file; any other
// text unchanged.
std::string GetAbsolutePathEx(DDDoc doc, DUText text);
// The data object of that name, looked up in the application's language
// encoding and then as PDF text; the null object when neither exists.
// Inside a frame.
DabObj GetValueFromNameTree(DDDoc doc, DUText name);
// The data object's "UF", else its "F"; "" when missing.
std::string GetDataFileName(DDDoc doc, DUText name);
// flag 1: the open dialog, the first chosen path; flag 0: the save dialog
// starting at the document with the data object's file name. "" on cancel.
std::string LocateDataFile(DDDoc doc, int32_t flag, DUText name);
// A new, exclusively created empty file (0600) named after name in a fresh
// private folder; "" when nothing could be made.
std::string JS_GetTempPath(const char* name);
// 0 with out set to a temporary file for the data object, -1 when it has no
// "F", -2 when it is no PDF. An engine error answers 0 and leaves out.
int32_t GetDataObjectTempPath(DDDoc doc, DUText name, std::string& out);
// "D:YYYYMMDDHHmmSSZ" in universal time.
std::string FileTimeToString(const QDateTime& date);
// A new indirect stream of the file at path with its size and dates; the
// null object when the file cannot be read or the engine raised.
DabObj AttachFileGenerateEF_F(DabDoc doc, const char* path);
// Writes the data object's decoded contents to path; nothing on failure.
void EF_FWrtieToPath(DUPathName path, DDDoc doc, DUText name);
// Copies the decoded source stream into a new stream of doc under "F" of
// dict; answers the byte count (0 when the engine raised).
int64_t SetContent(DabObj source, DabObj dict, DabDoc doc, DabObj attributes);
void ReloadAttachPanel(DVDoc doc);
void OpenNonPDF(DVDoc doc, const char* path, int32_t flag);
bool MacMailTo(const tagMAIL_OPTIONS& options);

// Every occurrence, scanning on after each replacement; an empty find
// changes nothing.
void Util_ReplaceString(std::string& text, const char* find, const char* put);
void Util_TrimLeft(std::string& text, char c);
// Owned: release with DUFileSysReleasePath(null, path).
DUPathName ASPathNameFromUTF8String(const char* path);
