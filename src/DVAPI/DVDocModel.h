// What the document API asks of the document model beyond the registry's
// queries: making documents and changing the registry. The document model
// implements it and installs it at start-up.
#pragma once

#include <folvane/dd.h>
#include <folvane/notify.h>
#include <folvane/types.h>

class QString;
struct _t_DVDocOpenParams;

class DVDocModel {
public:
  virtual ~DVDocModel() = default;

  // The open document whose file path equals path exactly: shown, its file
  // added to the recent files when addRecent is set, and answered; else null.
  virtual DVDoc activateDocumentWithPath(const QString& path, bool addRecent) = 0;
  // The open document showing pdDoc: shown (its file joins the recent files
  // when addRecent is set and it has a path) and answered; else null.
  virtual DVDoc activateDocumentWithPdDoc(DDDoc pdDoc, bool addRecent) = 0;

  // The open route of a file: the open document of that file, shown and
  // recorded in the recent files, else (below the open limit) a new one,
  // registered once; null when nothing opened. By default the steps below,
  // one after the other.
  virtual DVDoc openDocument(DUPathName path, DUFileSys fileSys, DUText tempTitle,
                             _t_DVDocOpenParams* params, const char* paramString);

  // A new document for the file, not yet in the registry; null when opening
  // failed (the model has shown why). Reads neither params nor paramString.
  // Without authProc the model asks for passwords itself.
  virtual DVDoc openFromFile(DUPathName path, DUFileSys fileSys, DUText tempTitle,
                             _t_DVDocOpenParams* params, const char* paramString,
                             DDAuthProcEx authProc, void* authClientData) = 0;
  // A new document taking over pdDoc, not yet in the registry; null leaves
  // pdDoc the caller's.
  virtual DVDoc openFromPDDoc(DDDoc pdDoc, DUText tempTitle, _t_DVDocOpenParams* params,
                              const char* paramString) = 0;

  // Appends doc unless it is there already.
  virtual void addWithDoc(DVDoc doc) = 0;
  // Asks doc to close and removes it from the registry when it did;
  // answers whether it closed.
  virtual bool closeWithDocument(DVDoc doc, bool noSave) = 0;
};

// Not owned; null uninstalls. Answers the previous one.
DVDocModel* DVInstallDocModel(DVDocModel* model);
// Null before the document model has started.
DVDocModel* DVCurrentDocModel();
