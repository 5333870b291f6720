// The notices a document shows when it opens: one for reader-extended
// rights, with a button that removes them, and one naming the PDF/A level
// the document claims. The notice bar shows a document's texts; until it
// exists they are kept here for whoever draws them.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <QString>
#include <QStringList>

struct YSDocNotice {
  DVDoc doc = nullptr;
  // A tool button; stays null for PDF/A notices.
  void* button = nullptr;
  QString text;
};

void AddReaderExtNotice(DVDoc doc);
void RemoveReaderExtNotice(DVDoc doc);
// Asks, then removes the reader-extended rights of the active document.
void ReaderExtendedNotifyExecute(void* clientData);
void AddPDFANotice(DVDoc doc);
void RemovePDFANotice(DVDoc doc);
// The first PDF/A record of the document, or null.
YSDocNotice* FindPDFANotice(DVDoc doc);
// The notice text of the document's claimed PDF/A level; empty for none.
QString PDFACheck(DDDoc doc);
// The PDF/A notice text of an XMP packet; empty for none.
QString PDFANoticeOfPacket(const QString& packet);

// The texts the document's notice bar shows, in the order added; empty
// when the bar is hidden.
QStringList YSDocNoticeTexts(DVDoc doc);
