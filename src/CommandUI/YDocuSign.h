// The e-signature service: the signed-in account kept in memory for the
// run, the browser sign-in and its redirect, and the commands of the
// "Docusign" tool button and the File menu.
#pragma once

#include <folvane/types.h>

#include <QString>

class QNetworkAccessManager;
class QUrl;

// What the run knows of the signed-in account; nothing is written to disk.
struct YDocuSignAccount {
  QString sDocuSign_RespToken; // signed in exactly while not empty
  QString sDocuSign_RespTokenType;
  QString sDocuSign_RespName;
  QString sDocuSign_RespEmail;
  QString sDocuSign_RespAccountID;
  QString sDocuSign_RespBaseUri;
  QString sDocuSign_RespAccount; // the account line of the menus
};

// The read-only view of the account the upload reads.
const YDocuSignAccount& YDocuSignGetAccount();
// True once the user information gave an e-mail address, an account and
// a REST base address that may carry the token.
bool YDocuSignHasUserInfo();
// Forgets the account and any sign-in waiting for its redirect.
void YDocuSignReset();
// The one network access of the service's requests.
QNetworkAccessManager& YDocuSignNetwork();

// The settings, read from the information file: the client identifier,
// the account server and the web application addresses.
struct YDocuSignSettings {
  QString clientId;
  QString accountServer;
  QString webApp;
  static YDocuSignSettings fromInfo();
};

void DocuSignLoginExecute();
QString GetDocuSignLoginString();
bool CanDocuSignLoginExecute();
QString GetDocuSignAccountString();
bool CanDocuSignAccountExecute();
void DocuSignLogoutExecute();
QString GetDocuSignLogoutString();
bool CanDocuSignLogoutExecute();
QString GetDocuSignUploadString();
bool CanDocuSignUploadExecute();
void DocuSignUploadExecute();
// True when the address has the e-signature scheme: it is then taken,
// whether or not it signs anybody in.
bool ResponseDocuSignLogin(const QUrl& url);

// The tool button's menu items; each gets its own item as client data.
void sDocuSignLoginExecute(void*);
void sDocuSignUploadExecute(void*);
void sDocuSignLogoutExecute(void*);
DUBool sDocuSignLoginVisible(void*);
DUBool sDocuSignLogoutVisible(void*);
DUBool sDocuSignAccountEnabled(void*);
DUBool sDocuSignAccountVisible(void* item);
DUBool sDocuSignUploadEnabled(void* item);
