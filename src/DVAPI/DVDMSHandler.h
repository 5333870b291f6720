// Document-management handlers: plug-in records, kept by pointer, that
// claim files of a document-management system and take changed copies
// back.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstddef>
#include <cstdint>

class QString;

struct _t_DVDMSHandler;
typedef _t_DVDMSHandler* DVDMSHandler;

// Bits of GetFileFlags' answer.
inline constexpr uint32_t kDVDMSFileBelongs = 1;
inline constexpr uint32_t kDVDMSFileCommits = 2;

typedef uint32_t (*DVDMSGetFileFlagsProc)(DVDMSHandler handler, DUFileSys fileSys, DUPathName path);
typedef void (*DVDMSUploadFileProc)(DVDMSHandler handler, DUFileSys fileSys, DUPathName path);
// Owned: the caller destroys the text.
typedef DUText (*DVDMSGetNameProc)(DVDMSHandler handler);
typedef void* (*DVDMSGetIconProc)(DVDMSHandler handler);

struct _t_DVDMSHandler {
  void* fields[4]; // not read
  DVDMSGetFileFlagsProc GetFileFlags;
  DVDMSUploadFileProc UploadFile;
  DVDMSGetNameProc GetName;
  DVDMSGetIconProc GetIcon;
};
static_assert(sizeof(_t_DVDMSHandler) == 64);
static_assert(offsetof(_t_DVDMSHandler, GetFileFlags) == 32);
static_assert(offsetof(_t_DVDMSHandler, UploadFile) == 40);
static_assert(offsetof(_t_DVDMSHandler, GetName) == 48);
static_assert(offsetof(_t_DVDMSHandler, GetIcon) == 56);

// False for null and for a record without GetFileFlags or UploadFile;
// true otherwise, keeping the pointer once.
DUBool DVAppRegDMSHandler(DVDMSHandler handler);
// True when it was registered.
DUBool DVAppUnregDMSHandler(DVDMSHandler handler);
bool IsDMSFile(DUFileSys fileSys, DUPathName path);
// Owned: release with DUTextDestroy. The last path component for a
// document-management file, else null.
DUText GetTempNameOfDMSFile(DUFileSys fileSys, DUPathName path);
bool DVDocIsFromDMS(DVDoc doc);
// The first handler that takes commits uploads the file; false when none.
DUBool DVAppUpDataToDMS(DUFileSys fileSys, DUPathName path);
bool CanCommitToDMS(DVDoc doc);
void CommitToDMS(DVDoc doc);
int32_t GetDMSHandlerCount();
DVDMSHandler GetDMSHandler(int32_t index);
QString GetDMSHandlerName(int32_t index);
void* GetDMSHandlerIcon(int32_t index);
