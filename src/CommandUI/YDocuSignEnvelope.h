// The envelope request of an upload: the address, the e-mail subject, the
// envelope description and the multipart body around the PDF's bytes.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace YDocuSignEnvelope {

// The account's envelopes route; the account identifier stays one segment.
QUrl envelopesUrl(const QString& baseUri, const QString& accountId);
// The file name, or its first and last 48 characters around "..." when it
// is longer than 100.
QString emailSubject(const QString& fileName);
// The compact envelope description: one document, the signer and the two
// anchored sign-here tabs, status "created".
QByteArray envelopeJson(const QString& fileName, const QString& signerEmail);
// The base name as it may stand between quotes in a part header.
QString headerName(const QString& baseName);

// The body and the boundary that separates its parts.
struct Body {
  QByteArray boundary;
  QByteArray bytes;
};
// The body with the file's bytes read straight into it (no second copy of
// the file); a fresh random boundary that occurs in no part. False when
// the file cannot be read.
bool makeBody(const QString& filePath, const QString& signerEmail, Body& body);
// The same around bytes already in memory.
Body makeBody(const QString& fileName, const QString& signerEmail, const QByteArray& pdf);

} // namespace YDocuSignEnvelope
