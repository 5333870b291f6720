// Helpers of the open and save panels: file types read from the viewer's
// filter records and applied to the file dialog, the initial folder and
// name, and the accessory view below the dialog's controls.
#pragma once

#include <QStringList>

struct _t_DVFileFilterRec;
struct _t_DVOpenSaveDialogParams;
class QFileDialog;
class QWidget;

// The descriptors' extensions that are not empty, in order.
QStringList YSFilterExtensions(const _t_DVFileFilterRec* filter);
// "*.a,*.b": each extension after "*.", joined by "," without spaces.
QString YSFilterPattern(const QStringList& extensions);
// Shows only files of those extensions; an empty list lifts the restriction.
void YSApplyAllowedTypes(QFileDialog* panel, const QStringList& extensions);
// The record's initial folder when it names an existing folder, else empty.
QString YSPanelInitialFolder(const _t_DVOpenSaveDialogParams* params);
// Sets the name field to empty, then to the record's initial file name.
void YSApplyInitialFileName(QFileDialog* panel, const _t_DVOpenSaveDialogParams* params);
// Puts the view below the dialog's own controls, in place of its file-type row.
void YSInstallAccessoryView(QFileDialog* panel, QWidget* view);
