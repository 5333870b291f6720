// Small system services: beep, time text, rectangle handles, and the
// services this application does not provide, which answer a fixed value.
#pragma once

#include <folvane/types.h>

#include <cstdint>

void DVSysBeep(int32_t ignored);
// Where beeps go; null restores the platform's beep. Answers the previous.
using DVSysBeepProc = void (*)();
DVSysBeepProc DVSysSetBeepProc(DVSysBeepProc proc);
// Owned: free with DUfree. "year-month-day hour:minute:second", no leading
// zeros; null when the allocation fails.
char* DVSysAllocTimeStringFromTimeRec(const _t_DUTimeRec* time);

// -1 outside, 0 inside on no handle, 1-4 corners clockwise from top-left,
// 5-8 middles of top, right, bottom, left (those only with the flag).
int16_t DVRectHandleHitTest(int32_t left, int32_t top, int32_t right, int32_t bottom,
                            DUBool midHandles, int32_t x, int32_t y);

void DVSysSetWaitCursor(DUBool turnOn, uint32_t timeLimit);
void* DVSysGetIconFromFilename(DUText fileName, DUAtom iconType);
void* DVSysGetIconFromMimeType(const char* mimeType, DUAtom iconType);
void* DVSysGetIconFromTypeAndCreator(uint32_t type, uint32_t creator, DUAtom iconType);
DUBool DVSysGetUsePenForInput();
int32_t DVSysBeginThread(void* proc, void* clientData);
int32_t DVUtilGetBaseNameAndExtensionByPathName(DUFileSys fileSys, DUPathName path,
                                                int32_t maxExtensions, char* baseName,
                                                char** extensions);
int32_t DVUtilGetBaseNameAndExtensionByString(const char* fileName, int32_t maxExtensions,
                                              char* baseName, char** extensions);
int32_t DVUtilGetBaseNameAndExtensionEx(DUFileSys fileSys, DUPathName path, int32_t maxExtensions,
                                        DUText baseName, DUText* extensions);
