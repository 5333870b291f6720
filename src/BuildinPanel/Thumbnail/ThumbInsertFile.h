// Inserting pages from files: choosing them (with the file filters of the
// to-PDF conversion handlers), converting other formats, vetting each source
// and holding the prepared sources that the insert dialogs consume.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

struct _t_DVFileFilterRec;

// One prepared source; it owns its open engine document.
class YSDocItem {
public:
  YSDocItem() = default;
  YSDocItem(DDDoc pdDoc, QString file, QString pdfFile);
  ~YSDocItem();
  YSDocItem(YSDocItem&& other) noexcept;
  YSDocItem& operator=(YSDocItem&& other) noexcept;
  YSDocItem(const YSDocItem&) = delete;
  YSDocItem& operator=(const YSDocItem&) = delete;

  DDDoc pdDoc() const { return pdDoc_; }
  // Closes the document held before.
  void setPdDoc(DDDoc pdDoc);
  // The path the user chose, and the PDF that was opened for it.
  const QString& file() const { return file_; }
  const QString& pdfFile() const { return pdfFile_; }

private:
  DDDoc pdDoc_ = nullptr;
  QString file_;
  QString pdfFile_;
};
using YSDocItems = std::vector<YSDocItem>;

// The to-PDF handlers' file filters: with filters, copies at most capacity
// and answers how many; without, answers how many handlers there are.
int32_t GetAVFileFilter(_t_DVFileFilterRec** filters, int32_t capacity);
// The chosen paths (maybe none), or nothing when the user cancelled. The
// target's own file is never among them.
std::optional<QStringList> GetFilesForInsertion(DVDoc doc);
// The PDF to open for path: path itself for a PDF, else the converted
// document's path, with the converted document handed out through outDoc
// (closed when outDoc is null). Empty after telling the user.
QString ConvertToPDF(const QString& path, DDDoc* outDoc);
// The document to insert from, or null after telling the user why not. An
// opened source that is refused is closed; one handed in is left alone.
DDDoc CanInsert(DVDoc target, const QString& pdfPath, DDDoc opened);
// Opening a source asks for its password when it has one.
DUBool DefaultPDAuthSecureProcEx(DDDoc doc, void* clientData);
// The usable files, in the order of the paths.
YSDocItems PrepareDocsForInsertion(DVDoc target, const QStringList& paths);

// Inserts the files into doc (the active document when null). Direct: one
// source goes after page (or before it), several open the insert dialog to
// be ordered; otherwise the dialog offers range and place.
void RealInsert(const QStringList& paths, bool direct, int32_t page, bool after,
                DVDoc doc = nullptr);

// Where the insert dialog of RealInsert runs; tests answer it. Answers the
// previous procedure; null restores the dialog.
using YSInsertDialogRunner = int64_t (*)(DVDoc doc, YSDocItems& items, bool showSetting,
                                         int32_t afterThisPage);
YSInsertDialogRunner SetInsertDialogRunner(YSInsertDialogRunner runner);
int64_t RunInsertDialog(DVDoc doc, YSDocItems& items, bool showSetting, int32_t afterThisPage);
