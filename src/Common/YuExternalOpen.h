// Everything a document asks the desktop to open: web and other addresses
// after a question, mail addresses without one. A local file that would run
// when opened is refused with a message, and a mail address keeps only its
// recipients, copies, subject and body.
#pragma once

class QString;
class QUrl;

// When the user is asked before an address opens.
enum class YuAskBeforeOpen {
  Always,
  // http and https open at once.
  UnlessWeb,
  // The caller has asked already, naming exactly what opens.
  AskedByCaller,
};

// Opens url with the desktop once the user agreed to the text of
// confirmKey, which quotes exactly the address that opens. Mail addresses
// open unasked through YuOpenMailURL. A file address is checked and
// opened as the plain local file it names, whatever its host. True when
// the desktop took it.
bool YuOpenExternalURL(const QUrl& url, const char* confirmKey, YuAskBeforeOpen ask);

// Opens a file shipped with the program (its help page) unasked; false when
// it is missing or the desktop did not take it.
bool YuOpenShippedFile(const QString& path);

// Opens an address the program itself names (its help and product pages)
// unasked; false when the desktop did not take it.
bool YuOpenProductAddress(const QUrl& url);

// The "mailto:" address rebuilt from its recipients and its "to", "cc",
// "subject" and "body" fields; recipients beginning with "-" are dropped.
// Invalid when text is not a mail address.
QUrl YuSafeMailURL(const QString& text);
// Opens YuSafeMailURL(text) unasked; false when it is invalid.
bool YuOpenMailURL(const QString& text);

// The schemes of the addresses a document's links may open besides mail:
// http, https, file and ftp, in any letter case.
bool YuIsDocumentURLScheme(const QString& scheme);

// A local file that the desktop would run rather than show: executable
// bit, an executable or script type, or a desktop entry.
bool YuIsRunnableFile(const QString& path);

// How addresses reach the desktop; null restores QDesktopServices.
using YuURLOpenProc = bool (*)(const QUrl& url);
void YuSetURLOpenProc(YuURLOpenProc proc);
