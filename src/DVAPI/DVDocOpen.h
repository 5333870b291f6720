// Opening and finding viewer documents. A document that is answered belongs
// to the registry; every function accepts null and then answers null.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

struct _t_DVDocOpenParams;
class QString;

// At most this many documents are open at once.
inline constexpr int32_t kDVMaxOpenDocs = 50;
// False when the registry holds the most documents that may be open; alert
// shows "error_open_file_max" then. Every open route asks this one check.
bool DVDocBelowOpenLimit(bool alert);

// An open document of that path is activated; else the file is opened,
// unless the open-document limit is reached.
DVDoc DVDocOpenFromFileWithParamString(DUPathName path, DUFileSys fileSys, DUText tempTitle,
                                       _t_DVDocOpenParams* params, const char* paramString);
DVDoc DVDocOpenFromFileWithParams(DUPathName path, DUFileSys fileSys, DUText tempTitle,
                                  _t_DVDocOpenParams* params);
DVDoc DVDocOpenFromFile(DUPathName path, DUFileSys fileSys, DUText tempTitle);
DVDoc DVDocOpenFromDUFileWithParamString(DUFile file, DUText tempTitle, _t_DVDocOpenParams* params,
                                         const char* paramString);
DVDoc DVDocOpenFromDUFileWithParams(DUFile file, DUText tempTitle, _t_DVDocOpenParams* params);
// The new document takes over pdDoc; on null pdDoc stays the caller's.
DVDoc DVDocOpenFromDDDocWithParamString(DDDoc pdDoc, DUText tempTitle, _t_DVDocOpenParams* params,
                                        const char* paramString);
DVDoc DVDocOpenFromDDDocWithParams(DDDoc pdDoc, DUText tempTitle, _t_DVDocOpenParams* params);
DVDoc DVDocOpenFromDDDoc(DDDoc pdDoc, DUText tempTitle);
// Opens path in place of doc; no open-document limit applies. A cancelled
// save prompt sets *cancel to 1 and answers null.
DVDoc DVDocOpenAnotherFileWithRaiseWhenSaveCancel(DVDoc doc, DUPathName path, DUBool noSave,
                                                  DUFileSys fileSys, DUBool* cancel);
DVDoc DVDocOpenAnotherFile(DVDoc doc, DUPathName path, DUBool noSave, DUFileSys fileSys);

DVDoc DVDocFromDDDoc(DDDoc pdDoc);
// Compares file paths character for character.
DVDoc DVDocFromPathName(const QString& path);
DDDoc DVDocGetDDDoc(DVDoc doc);
