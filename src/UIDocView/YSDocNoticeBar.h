// The notices a document shows when it opens: one for reader-extended
// rights, with a button that removes them, and one naming the PDF/A level
// the document claims. Both go through the document's notice bar manager.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <QString>
#include <QStringList>

class YSToolButton;

struct YSDocNotice {
  DVDoc doc = nullptr;
  // A tool button; stays null for PDF/A notices.
  void* button = nullptr;
  QString text;
};

// Shows them from the documents' opening to their closing.
void RegisterDocNotices();
void AddReaderExtNotice(DVDoc doc);
void RemoveReaderExtNotice(DVDoc doc);
// The reader-rights notice's button, made on first use.
YSToolButton* GetReaderExtNoticeButton();
// Asks, then removes the reader-extended rights of the active document.
void ReaderExtendedNotifyExecute(void* clientData);
void AddPDFANotice(DVDoc doc);
void RemovePDFANotice(DVDoc doc);
// The first PDF/A record of the document, or null.
YSDocNotice* FindPDFANotice(DVDoc doc);

// The texts of the document's notice bar, in the order added.
QStringList YSDocNoticeTexts(DVDoc doc);
