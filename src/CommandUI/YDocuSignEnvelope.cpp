/*
 * Builds the address and the multipart body of the request that creates an envelope from one PDF.
 * Both makeBody overloads go through assemble, which lays out a JSON part and a PDF part in one
 * buffer and lets a callback write the PDF bytes in place, so a file is read without a second
 * copy. The boundary is chosen last, when the content is known, and written over placeholders of
 * equal length. Nothing is kept between calls.
 */
#include "CommandUI/YDocuSignEnvelope.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <algorithm>
#include <functional>
#include <string_view>

namespace YDocuSignEnvelope {

namespace {

constexpr int kSubjectLimit = 100;
// Two ends of 48 and three dots make 99 characters, within the limit of 100.
constexpr int kSubjectEnds = 48;
const QByteArray kBoundaryPrefix("multipartboundary_");
// 16 bytes give 32 hex digits; with the 18 characters of the prefix the boundary has 50, under the
// 70 that MIME allows.
constexpr int kBoundaryRandomBytes = 16;

QByteArray randomBoundary()
{
  QByteArray raw(kBoundaryRandomBytes, Qt::Uninitialized);
  QRandomGenerator* random = QRandomGenerator::system();
  for (char& c : raw)
    c = char(random->bounded(256));
  return kBoundaryPrefix + raw.toHex();
}

QJsonObject signHereTab(const char* anchor)
{
  // The tab goes where the anchor text stands in the document, shifted by these offsets.
  return {{"anchorString", QLatin1String(anchor)},
          {"anchorYOffset", "10"},
          {"anchorUnits", "pixels"},
          {"anchorXOffset", "20"}};
}

bool contains(std::string_view haystack, std::string_view needle)
{
  // The views carry their length, so zero bytes inside a PDF do not end the search.
  return haystack.find(needle) != std::string_view::npos;
}

// Lays the body out with a placeholder boundary, lets fill write the PDF's
// size bytes in place, then writes a boundary found in no part.
bool assemble(const QString& fileName, const QString& signerEmail, qint64 size,
              const std::function<bool(char*)>& fill, Body& body)
{
  const QString baseName = QFileInfo(fileName).completeBaseName();
  const QByteArray json = envelopeJson(fileName, signerEmail);
  // Must be exactly as long as a real boundary, 18 + 2 * 16 = 50, because the boundary is later
  // copied over it without moving anything.
  const QByteArray placeholder(kBoundaryPrefix.size() + 2 * kBoundaryRandomBytes, 'x');
  QByteArray head = "--";
  // Offset of the first placeholder, just past the two dashes; second below is taken the same way.
  const qsizetype first = head.size();
  head += placeholder +
          "\r\nContent-Type: application/json\r\n"
          "Content-Disposition: form-data\r\n\r\n" +
          json + "\r\n--";
  const qsizetype second = head.size();
  head += placeholder +
          "\r\nContent-Type: application/pdf\r\n"
          "Content-Disposition: file; filename=\"" +
          headerName(baseName).toUtf8() + "\";documentid=1\r\n\r\n";
  const QByteArray tail = "\r\n--" + placeholder + "--\r\n";

  QByteArray bytes;
  // Reserved for all three pieces, so appending the tail does not move a large PDF.
  bytes.reserve(head.size() + size + tail.size());
  bytes.append(head);
  bytes.resize(head.size() + size);
  // The callback must write exactly size bytes. On failure body is left untouched, since it is set
  // only at the end.
  if (!fill(bytes.data() + head.size()))
    return false;
  bytes.append(tail);

  const std::string_view jsonPart(json.constData(), size_t(json.size()));
  const std::string_view namePart(head.constData(), size_t(head.size()));
  // Points into bytes, which must not be resized while the search below uses it.
  const std::string_view pdfPart(bytes.constData() + head.size(), size_t(size));
  QByteArray boundary;
  do
    boundary = randomBoundary();
  while (contains(jsonPart, boundary.toStdString()) || contains(namePart, boundary.toStdString()) ||
         contains(pdfPart, boundary.toStdString()));

  // The placeholder stands at three places: both part openings and the end.
  const qsizetype places[] = {first, second, head.size() + size + 4};
  // The last place lies 4 bytes into the tail, past CR, LF and two dashes: a head of 600 bytes and
  // a PDF of 1000 put it at 1604.
  for (const qsizetype at : places)
    std::copy(boundary.cbegin(), boundary.cend(), bytes.begin() + at);
  body.boundary = boundary;
  body.bytes = std::move(bytes);
  return true;
}

} // namespace

QUrl envelopesUrl(const QString& baseUri, const QString& accountId)
{
  QString base = baseUri;
  while (base.endsWith(QLatin1Char('/')))
    base.chop(1);
  // The account is encoded so that a slash in it cannot add a path segment.
  return QUrl(base + QStringLiteral("/restapi/v2.1/accounts/") +
                  QString::fromLatin1(QUrl::toPercentEncoding(accountId)) +
                  QStringLiteral("/envelopes"),
              QUrl::StrictMode);
}

QString emailSubject(const QString& fileName)
{
  if (fileName.size() <= kSubjectLimit)
    return fileName;
  // A name of 120 characters keeps its first and last 48, so the extension survives.
  return fileName.left(kSubjectEnds) + QStringLiteral("...") + fileName.right(kSubjectEnds);
}

QByteArray envelopeJson(const QString& fileName, const QString& signerEmail)
{
  // The name goes without its extension, which has a field of its own: "a.b.pdf" gives "a.b" and
  // "pdf". The documentId must match the documentid in the PDF part's header in assemble.
  const QJsonObject document{{"name", QFileInfo(fileName).completeBaseName()},
                             {"fileExtension", "pdf"},
                             {"documentId", "1"}};
  const QJsonObject signer{
      {"email", signerEmail},
      {"name", "undefine"},
      {"recipientId", "1"},
      {"routingOrder", "1"},
      {"tabs", QJsonObject{{"signHereTabs",
                            QJsonArray{signHereTab("**signature_1**"), signHereTab("/sn1/")}}}}};
  // The status "created" stores the envelope as a draft, so the signer gets no mail yet.
  const QJsonObject envelope{{"emailSubject", emailSubject(fileName)},
                             {"documents", QJsonArray{document}},
                             {"recipients", QJsonObject{{"signers", QJsonArray{signer}}}},
                             {"status", "created"}};
  return QJsonDocument(envelope).toJson(QJsonDocument::Compact);
}

QString headerName(const QString& baseName)
{
  QString name;
  name.reserve(baseName.size());
  // A quote would end the quoted file name in the header, and a line break would begin a new
  // header line.
  for (const QChar c : baseName)
    if (c != QLatin1Char('"') && c.category() != QChar::Other_Control)
      name.append(c);
  return name;
}

bool makeBody(const QString& filePath, const QString& signerEmail, Body& body)
{
  QFile file(filePath);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  // Taken once and used for both the buffer and the read; a file that has become shorter by then
  // fails the call.
  const qint64 size = file.size();
  return assemble(
      QFileInfo(filePath).fileName(), signerEmail, size,
      [&](char* at) { return file.read(at, size) == size; }, body);
}

Body makeBody(const QString& fileName, const QString& signerEmail, const QByteArray& pdf)
{
  Body body;
  // The result can be ignored, as this callback always succeeds.
  assemble(
      fileName, signerEmail, pdf.size(),
      [&](char* at) {
        std::copy(pdf.cbegin(), pdf.cend(), at);
        return true;
      },
      body);
  return body;
}

} // namespace YDocuSignEnvelope
