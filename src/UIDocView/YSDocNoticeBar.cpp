/*
 * Puts notices on a document's notice bar when it opens and takes them off when it closes. One
 * concerns reader rights and carries a button that removes them; the other shows the text
 * PDFACheck returns. The reader notice is found again by its fixed text and shared button, while
 * the PDF/A text varies and is therefore kept in a list for removal. RegisterDocNotices has to run
 * before documents open for the notices to appear by themselves.
 */
#include "UIDocView/YSDocNoticeBar.h"

#include "Common/AlertShortcuts.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocOpen.h"
#include "Notification/YSDocChanges.h"
#include "Notification/YSDocNotices.h"
#include "ToolBar/DVToolButton.h"
#include "UIToolbar/CYNoticeInforMgr.h"

#include <folvane/du.h>
#include <folvane/hft.h>
#include <folvane/notify.h>

#include <list>

namespace {

// A list, so pointers handed out by FindPDFANotice stay valid while other records are added or
// removed.
std::list<YSDocNotice>& pdfaNotices()
{
  static std::list<YSDocNotice> notices;
  return notices;
}

QString readerExtText()
{
  return LocalizedString::Lookup(QStringLiteral("IDS_READEREXT_NOTIF_BAR"));
}

// Adds the text (and its button) to the document's notice bar and shows it.
void showNotice(DVDoc doc, const QString& text, YSToolButton* button)
{
  CYNoticeInforMgr* bar = OVDocGetNoticeWnd(doc, true);
  if (!bar)
    return;
  // The converted text belongs to this function and is destroyed once the bar has been given it.
  DUText engineText = ASTextFromString(text);
  OVNoticeWndAddText(bar, engineText);
  DUTextDestroy(engineText);
  if (button)
    OVNoticeWndAddButton(bar, button);
  OVNoticeWndShow(bar, true);
}

void removeNotice(DVDoc doc, const QString& text, YSToolButton* button)
{
  CYNoticeInforMgr* bar = OVDocGetNoticeWnd(doc, false);
  if (!bar)
    return;
  DUText engineText = ASTextFromString(text);
  OVNoticeWndRemoveText(bar, engineText);
  DUTextDestroy(engineText);
  if (button)
    OVNoticeWndRemoveButton(bar, button);
  OVNoticeWndShow(bar, false);
}

void documentOpenedOrClosed(const YSDocChange& change)
{
  // Closing is tested first and regardless of the error. An open that reports an error adds no
  // notice.
  if (change.flags & kYSDocViewerClosed) {
    RemoveReaderExtNotice(change.view);
    RemovePDFANotice(change.view);
  } else if (change.error == 0) {
    AddReaderExtNotice(change.view);
    AddPDFANotice(change.view);
  }
}

} // namespace

// The subscription is a function-local static, so a second call does not register the observer
// twice.
void RegisterDocNotices()
{
  // Kept for the process.
  static const YSDocChangeSubscription opensAndCloses = YSDocChanges::observe(
      nullptr, &documentOpenedOrClosed, kYSDocViewerOpened | kYSDocViewerClosed);
}

void AddReaderExtNotice(DVDoc doc)
{
  if (!doc || !YSDocHasReaderRights(DVDocGetDDDoc(doc)))
    return;
  showNotice(doc, readerExtText(), GetReaderExtNoticeButton());
}

void RemoveReaderExtNotice(DVDoc doc)
{
  removeNotice(doc, readerExtText(), GetReaderExtNoticeButton());
}

// Made on first use and then handed out again, so removal passes the same button that was added.
YSToolButton* GetReaderExtNoticeButton()
{
  // Lives for the process.
  static YSToolButton* button = [] {
    YSToolButton* made =
        DVToolButtonNew(DUAtomFromString("ReaderExtNotifBtn"), nullptr, false, false);
    const QString label = LocalizedString::Lookup(QStringLiteral("IDS_READEREXT_NOTIF_BTN"));
    DUText text = ASTextFromString(label);
    DVToolButtonSetLabelText(made, text, 700);
    DUTextDestroy(text);
    DVToolButtonSetHelpText(made, label.toUtf8().constData());
    DVToolButtonSetExecuteProc(made, &ReaderExtendedNotifyExecute, nullptr);
    return made;
  }();
  return button;
}

// Nothing changes unless the user confirms. The active document is fetched after the dialog, and
// its notice goes once its rights have been removed.
void ReaderExtendedNotifyExecute(void*)
{
  if (!AVAlertConfirmString(LocalizedString::Lookup(QStringLiteral("IDS_READEREXT_WARN"))))
    return;
  DVDoc doc = DVAppGetActiveDoc();
  if (!doc)
    return;
  YSDocRemoveReaderRights(DVDocGetDDDoc(doc));
  RemoveReaderExtNotice(doc);
}

void AddPDFANotice(DVDoc doc)
{
  if (!doc)
    return;
  const QString text = PDFACheck(DVDocGetDDDoc(doc));
  if (text.isEmpty())
    return;
  showNotice(doc, text, nullptr);
  // Keeps the exact text shown, so removal need not run the check again.
  pdfaNotices().push_back(YSDocNotice{doc, nullptr, text});
}

void RemovePDFANotice(DVDoc doc)
{
  YSDocNotice* notice = FindPDFANotice(doc);
  if (!notice || !OVDocGetNoticeWnd(doc, false))
    return;
  removeNotice(doc, notice->text, nullptr);
  // Compares addresses, so exactly this record goes. It must come last, because the text passed to
  // removeNotice lives in the record.
  pdfaNotices().remove_if([notice](const YSDocNotice& n) { return &n == notice; });
}

YSDocNotice* FindPDFANotice(DVDoc doc)
{
  for (YSDocNotice& notice : pdfaNotices()) {
    if (notice.doc == doc)
      return &notice;
  }
  return nullptr;
}

// Returns an empty list for a document without a notice bar.
QStringList YSDocNoticeTexts(DVDoc doc)
{
  QStringList texts;
  if (CYNoticeInforMgr* bar = OVDocGetNoticeWnd(doc, false)) {
    for (const QByteArray& text : bar->texts())
      texts.append(QString::fromUtf8(text));
  }
  return texts;
}
