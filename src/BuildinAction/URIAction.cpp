/*
 * Lets actions that carry an address under "URI" be performed, copied, edited, described and
 * pasted. InitURIAction hands out two tables: the viewer functions work on whole actions in open
 * documents, the engine functions on a heap string that travels as clipboard data. Performing
 * splits at "mailto:": mail goes to the mail program, everything else is completed by
 * GetPerformURI with the document's base and opened after a question. The properties dialog and
 * paste both write through YuSetURIInfoToAction.
 */
#include "BuildinAction/URIAction.h"

#include "BuildinAction/BuildinAction.h"
#include "BuildinAction/YSActURLDlg.h"
#include "BuildinAction/YuActionTargets.h"
#include "BuildinAction/YuUrlCoding.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "Common/YuExternalOpen.h"
#include "DVAPI/DVDocAction.h"
#include "DVAPI/DVDocOpen.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>

#include <QString>
#include <QUrl>

#include <cctype>

namespace {

DUAtom atom(const char* name)
{
  return DUAtomFromString(name);
}

bool startsWithIgnoringCase(const QString& text, const char* prefix)
{
  return text.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

// Three or more dot-separated labels: "www.example.org", not "example.org".
bool startsWithHostName(const QString& uri)
{
  const QUrl url(QStringLiteral("http://") + uri.toLower(), QUrl::TolerantMode);
  if (!url.isValid())
    return false;
  const QString host = url.host();
  const qsizetype first = host.indexOf(QLatin1Char('.'));
  // Rejects a host without a dot (-1) and one that starts with a dot (0).
  if (host.isEmpty() || first <= 0)
    return false;
  return host.mid(first + 1).indexOf(QLatin1Char('.')) > 0;
}

// "scheme://" at the start (RFC 3986 scheme characters): an address of its
// own kind, which no base or "http://" may be put in front of.
bool hasOwnScheme(const QString& uri)
{
  const qsizetype colon = uri.indexOf(QLatin1String("://"));
  if (colon <= 0 || !uri.at(0).isLetter() || uri.at(0).unicode() > 0x7F)
    return false;
  for (qsizetype i = 1; i < colon; ++i) {
    const char16_t c = uri.at(i).unicode();
    // The range test must come first: std::isalnum is undefined for values that don't fit an
    // unsigned char.
    const bool ok = (c < 0x80 && std::isalnum(int(c))) || c == u'+' || c == u'-' || c == u'.';
    if (!ok)
      return false;
  }
  return true;
}

QString variesText()
{
  return QStringLiteral("<%1>").arg(LocalizedString::Lookup(QStringLiteral("action_varies")));
}

} // namespace

QString GetBaseURLFromDoc(DVDoc doc)
{
  QString base;
  DURING
  const DDDoc pdDoc = DVDocGetDDDoc(doc);
  if (pdDoc) {
    const DabObj uriDict = DabDictGet(DabDocGetRoot(DDDocGetDabDoc(pdDoc)), atom("URI"));
    // Each type is tested before its value is used, so a missing or odd entry leaves base null,
    // which GetPerformURI treats as no base.
    if (DabObjGetType(uriDict) == DAB_T_DICT) {
      const DabObj value = DabDictGet(uriDict, atom("Base"));
      if (DabObjGetType(value) == DAB_T_STRING)
        base = NSStringFromCosString(value);
    }
  }
  // Clearing makes the string null again, so an error counts as no base.
  HANDLER
  base.clear();
  END_HANDLER
  return base;
}

QString GetPerformURI(const QString& uri, const QString& base)
{
  // Any scheme stays as it stands ("smb://host/share" is not a web page);
  // the desktop is asked to open it after the user's yes.
  if (hasOwnScheme(uri))
    return uri;
  QString result;
  if (startsWithHostName(uri) || base.isNull())
    result = uri;
  else if (base.isEmpty() || base.endsWith(QLatin1Char('/')))
    result = base + uri;
  else
    result = base + QLatin1Char('/') + uri;
  if (!startsWithIgnoringCase(result, "http://") && !startsWithIgnoringCase(result, "https://"))
    result.prepend(QStringLiteral("http://"));
  return result;
}

bool MacMailTo(const char* address)
{
  return YuOpenMailURL(QStringLiteral("mailto:") + QString::fromUtf8(address ? address : ""));
}

void URIAVActionPerform(void*, DDAction action, DVDoc doc)
{
  DURING
  const QString uri = YuGetURIInfoFromActionEx(action, 0);
  if (startsWithIgnoringCase(uri, "mailto:")) {
    QString mail = uri.mid(7);
    if (mail.isEmpty())
      mail = QStringLiteral(" ");
    // The subject goes back to its stored, encoded form.
    static const QString kSubject = QStringLiteral("?subject=");
    const qsizetype at = mail.indexOf(kSubject);
    if (at >= 0)
      mail = mail.left(at + kSubject.size()) + UrlEncode(mail.mid(at + kSubject.size()));
    MacMailTo(mail.toUtf8().constData());
  } else if (!uri.trimmed().isEmpty()) {
    const QString address = GetPerformURI(uri, GetBaseURLFromDoc(doc));
    if (!address.isEmpty())
      YuOpenExternalURL(QUrl(UrlEncode(address), QUrl::TolerantMode), "action_uri_confirm",
                        YuAskBeforeOpen::Always);
  }
  // An engine error ends the action quietly; the caller learns nothing of it.
  HANDLER
  END_HANDLER
}

DDAction URIAVActionCopy(void*, DVDoc fromDoc, DDAction action, DVDoc toDoc)
{
  DDAction copy = DVDocCopyActionCommon(fromDoc, action, toDoc);
  DURING
  const DabObj uri = DabDictGet(DDActionGetDabObj(action), atom("URI"));
  const DDDoc target = DVDocGetDDDoc(toDoc);
  // The value has to belong to the target document before it goes into the copy's dictionary. The
  // last argument is 1 only between two documents.
  const DabObj copied = DabObjCopy(uri, DDDocGetDabDoc(target), fromDoc != toDoc ? 1 : 0);
  DabDictPut(DDActionGetDabObj(copy), atom("URI"), copied);
  // Raised again, so callers need a handler of their own.
  HANDLER
  DURaise(ERRORCODE);
  END_HANDLER
  return copy;
}

int16_t URIAVActionDoPropertiesEx(void*, DVDoc doc, DDAction* actions, int32_t count)
{
  if (!actions || count < 1)
    return 0;
  QString shown = YuGetURIInfoFromAction(actions[0]);
  bool varied = false;
  for (int32_t i = 1; i < count && !varied; ++i)
    varied = YuGetURIInfoFromAction(actions[i]) != shown;
  if (varied)
    shown = variesText();

  YSActURLDlg dialog;
  if (dialog.runModal(shown) != 1)
    return 0;
  const QString address = dialog.getURL();
  // An untouched placeholder means no edit. Without this test the "varies" text would be written
  // into every selected action as its address.
  if (varied && address == shown)
    return 0;
  const DDDoc pdDoc = DVDocGetDDDoc(doc);
  // Actions that already hold the address are not rewritten; the answer is 1 even if none changed.
  for (int32_t i = 0; i < count; ++i)
    if (YuGetURIInfoFromAction(actions[i]) != address)
      YuSetURIInfoToAction(actions[i], address, pdDoc);
  return 1;
}

void URIAVActionGetDetails(void*, DVDoc, DDAction action, DUCab details)
{
  DURING
  DUCabPutText(details, "0", ASTextFromString(YuGetURIInfoFromAction(action)));
  HANDLER
  END_HANDLER
}

DUAtom URIPDActionGetType(const _t_DDActionHandler*)
{
  return atom("URI");
}

DUBool URIPDActionCanCopy(const _t_DDActionHandler*, DDAction)
{
  return 1;
}

void* URIPDActionCopy(const _t_DDActionHandler*, DDAction action)
{
  // The string belongs to the clipboard data until URIPDActionDestroyData deletes it; pasting only
  // reads it.
  return new QString(YuGetURIInfoFromAction(action));
}

DUBool URIPDActionCanPaste(const _t_DDActionHandler*, DDDoc, void*)
{
  return 1;
}

DDAction URIPDActionPaste(const _t_DDActionHandler*, DDDoc doc, void* data)
{
  if (!data)
    return DDActionFromDabObj(DabNewNull());
  DDAction action{};
  DURING
  action = DDActionNew(doc, atom("URI"));
  YuSetURIInfoToAction(action, *static_cast<const QString*>(data), doc);
  HANDLER
  DURaise(ERRORCODE);
  END_HANDLER
  return action;
}

void URIPDActionDestroyData(const _t_DDActionHandler*, void* data)
{
  delete static_cast<QString*>(data);
}

void URIPDActionDestroy(const _t_DDActionHandler*) {}

void InitURIAction()
{
  _t_DVActionHandlerProcs procs{};
  procs.size = sizeof procs;
  procs.Perform = &URIAVActionPerform;
  procs.Copy = &URIAVActionCopy;
  procs.DoPropertiesEx = &URIAVActionDoPropertiesEx;
  procs.GetDetails = &URIAVActionGetDetails;

  // The engine record is static and outlives this call, while procs ends with it. Entries not set
  // in either stay null.
  static _t_DDActionHandler engine{};
  engine.size = sizeof engine;
  engine.GetType = &URIPDActionGetType;
  engine.CanCopy = &URIPDActionCanCopy;
  engine.Copy = &URIPDActionCopy;
  engine.CanPaste = &URIPDActionCanPaste;
  engine.Paste = &URIPDActionPaste;
  engine.DestroyData = &URIPDActionDestroyData;
  engine.Destroy = &URIPDActionDestroy;
  RegisterBuildinActionHandler("URI", "action_username_uri", &procs, &engine);
}
