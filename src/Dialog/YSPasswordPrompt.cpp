/*
 * Turns one run of a shared password dialog into a DUmalloc buffer and feeds it to the engine
 * along two routes. DVCryptGetPassword hands the buffer to its caller and stores nothing, while
 * YSAuthProc loops, passing each buffer to DlgAuthorizeOpen, which offers an accepted one to the
 * store and releases it either way. Both routes move to the main thread first, since the dialog is
 * a plain global; the store pointer is atomic.
 */
#include "Dialog/YSPasswordPrompt.h"

#include "Common/StringConv.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVWindowHandle.h"
#include "Dialog/YSPasswordDlg.h"
#include "HFT/HFTInit.h"
#include "KeyboardNavigation/KeyboardNavigationSecureTextField.h"
#include "PDF/DUOwned.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

#include <atomic>
#include <cstring>
#include <exception>
#include <string.h>

namespace {

YSPasswordDlg* gPrompt = nullptr;
std::atomic<YSPasswordStoreProc> gStore{nullptr};

void releasePrompt()
{
  // May run twice, from DlgReleasePasswordPrompt and again at exit; the second run deletes null,
  // which does nothing.
  delete gPrompt;
  gPrompt = nullptr;
}

YSPasswordDlg& prompt()
{
  if (!gPrompt) {
    gPrompt = new YSPasswordDlg;
    // Before the application takes its windows down.
    qAddPostRoutine(releasePrompt);
  }
  return *gPrompt;
}

// Overwrites the text's characters where it is the only owner.
void wipe(QString& text)
{
  if (!text.isEmpty())
    text.fill(QChar(0));
  text.clear();
}

template <class Body> auto onMainThread(Body body)
{
  // A blocking queued call to the thread it is made from would deadlock, so the main thread runs
  // the body directly.
  if (!qApp || QThread::currentThread() == qApp->thread())
    return body();
  decltype(body()) result{};
  QMetaObject::invokeMethod(
      qApp, [&] { result = body(); }, Qt::BlockingQueuedConnection);
  return result;
}

void store(DDDoc doc, const char* password)
{
  // Loaded once, so the pointer tested is the one called even if another thread swaps it in
  // between.
  if (const YSPasswordStoreProc proc = gStore.load())
    proc(doc, password);
}

} // namespace

char* DlgGetPassword(DDDoc doc, uint32_t permWanted)
{
  YSPasswordDlg& dlg = prompt();
  const QString fileName = QFileInfo(NSStringFromPDDoc(doc)).fileName();
  DVAppBeginModal(DVWindowFromQWidget(dlg.window()));
  const int64_t answer = dlg.runModal(fileName, permWanted);
  DVAppEndModal();
  if (answer != 1)
    return nullptr;

  QString typed = dlg.getPassword();
  // The field lets go of its text, so the copy above is the last one.
  dlg.pwField()->setText(QString());
  QByteArray utf8 = typed.toUtf8();
  wipe(typed);
  char* bytes = nullptr;
  if (!utf8.isEmpty()) {
    // One byte more for the NUL: a lone "é" is two bytes in UTF-8, so three are allocated.
    bytes = static_cast<char*>(DUmalloc(static_cast<size_t>(utf8.size()) + 1));
    if (bytes) {
      std::memcpy(bytes, utf8.constData(), static_cast<size_t>(utf8.size()));
      bytes[utf8.size()] = '\0';
    }
  }
  explicit_bzero(utf8.data(), static_cast<size_t>(utf8.size()));
  return bytes;
}

DUBool DVCryptGetPassword(DDDoc doc, int32_t permWanted, void** authDataOut)
{
  char* password =
      onMainThread([&] { return DlgGetPassword(doc, static_cast<uint32_t>(permWanted)); });
  if (!password)
    return 0;
  // Kept only once the engine accepts it (DlgAuthorizeOpen, DVAuthOpen).
  if (!authDataOut) {
    // With nowhere to put the password, the buffer has no other owner and is released here.
    DDDocAuthDataRelease(doc, password);
    return 1;
  }
  *authDataOut = password;
  return 1;
}

bool DlgAuthorizeOpen(DDDoc doc, char* password)
{
  const DUOwnedAuthData owned(doc, password);
  const int32_t granted = DDDocAuthorize(doc, static_cast<int32_t>(DD_PERM_OPEN), password);
  if (granted != 0)
    store(doc, password);
  return granted != 0;
}

DUBool YSAuthProc(DDDoc doc, void*)
{
  for (;;) {
    char* password = onMainThread([&] { return DlgGetPassword(doc, YSPasswordDlg::kPermOpen); });
    if (!password)
      return 0;
    if (DlgAuthorizeOpen(doc, password))
      return 1;
    // A wrong password: ask again.
  }
}

void YSSetPasswordStoreProc(YSPasswordStoreProc proc)
{
  gStore.store(proc);
}

void DlgReleasePasswordPrompt()
{
  releasePrompt();
}

void YSServePasswordPrompt()
{
  HFTInstallEntry(HFTServedTable::ZodeDiva, 209, reinterpret_cast<void*>(&DVCryptGetPassword));
}
