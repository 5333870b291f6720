#include "CloudDriveAPI/CloudDriveAPI/CloudItemURL.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveClient.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveItem.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveManager.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QUrl>

namespace {

const QLatin1StringView kSchemeEnd("://");

// The characters a URL path allows besides the unreserved ones, less "/",
// so that a name stays one component.
const QByteArray kNameKeep = QByteArrayLiteral("!$&'()*+,;=:@");

// The path of the text: after the authority, up to any query or fragment.
QStringView pathOf(const QString& text)
{
  const qsizetype schemeEnd = text.indexOf(kSchemeEnd);
  if (schemeEnd <= 0)
    return {};
  QStringView rest = QStringView(text).mid(schemeEnd + kSchemeEnd.size());
  const qsizetype slash = rest.indexOf(QLatin1Char('/'));
  if (slash < 0)
    return {};
  rest = rest.mid(slash);
  for (qsizetype i = 0; i < rest.size(); ++i) {
    if (rest[i] == QLatin1Char('?') || rest[i] == QLatin1Char('#'))
      return rest.left(i);
  }
  return rest;
}

} // namespace

QString CloudItemURL::encodeIdentifier(const QString& identifier)
{
  QString encoded = QString::fromLatin1(identifier.toUtf8().toBase64());
  encoded.replace(QLatin1Char('/'), QLatin1Char('_'));
  return encoded;
}

QString CloudItemURL::decodeIdentifier(const QString& encoded)
{
  if (encoded.isEmpty() || encoded.size() % 4 != 0)
    return QString();
  QString base64 = encoded;
  base64.replace(QLatin1Char('_'), QLatin1Char('/'));
  for (QChar c : std::as_const(base64)) {
    if (c.unicode() > 0x7f)
      return QString();
  }
  const auto decoded =
      QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded)
    return QString();
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8(*decoded);
  if (utf8.hasError())
    return QString();
  // An empty identifier still reads back as present.
  if (text.isNull())
    text = QLatin1String("");
  return text;
}

CloudItemURL CloudItemURL::URLWithCloud(const QString& cloud, const QString& accountId,
                                        const QString& itemId, const QString& itemName)
{
  const QString name = QString::fromLatin1(QUrl::toPercentEncoding(itemName, kNameKeep));
  return CloudItemURL(cloud + kSchemeEnd + encodeIdentifier(accountId) + QLatin1Char('/') +
                      encodeIdentifier(itemId) + QLatin1Char('/') + name);
}

CloudItemURL CloudItemURL::URLWithCloudDriveClient(const CloudDriveClient& client,
                                                   const CloudDriveItem& item)
{
  return URLWithCloud(client.type(), client.accountId(), item.id_(), item.name());
}

QString CloudItemURL::cloudDrive() const
{
  const qsizetype schemeEnd = text_.indexOf(kSchemeEnd);
  return schemeEnd > 0 ? text_.left(schemeEnd) : QString();
}

QString CloudItemURL::cloudDriveAccountId() const
{
  const qsizetype schemeEnd = text_.indexOf(kSchemeEnd);
  if (schemeEnd <= 0)
    return QString();
  const QStringView rest = QStringView(text_).mid(schemeEnd + kSchemeEnd.size());
  const qsizetype slash = rest.indexOf(QLatin1Char('/'));
  return decodeIdentifier((slash < 0 ? rest : rest.left(slash)).toString());
}

QString CloudItemURL::cloudDriveItemIdBase64() const
{
  const QStringView path = pathOf(text_);
  for (QStringView part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    QString encoded = part.toString();
    encoded.replace(QLatin1Char('_'), QLatin1Char('/'));
    return encoded;
  }
  return QString();
}

QString CloudItemURL::cloudDriveItemId() const
{
  QString encoded = cloudDriveItemIdBase64();
  encoded.replace(QLatin1Char('/'), QLatin1Char('_'));
  return decodeIdentifier(encoded);
}

QString CloudItemURL::cloudDriveItemName() const
{
  const QStringView path = pathOf(text_);
  const auto parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  if (parts.isEmpty())
    return QString();
  return QString::fromUtf8(QByteArray::fromPercentEncoding(parts.last().toUtf8()));
}

bool CloudItemURL::isCloud(const QString& cloud) const
{
  return !cloud.isEmpty() && cloudDrive() == cloud;
}

bool CloudItemURL::isCloud() const
{
  return isCloudIn(CloudDriveManager::sharedInstance());
}

bool CloudItemURL::isCloudIn(const CloudDriveManager& manager) const
{
  const QString scheme = cloudDrive();
  return !scheme.isEmpty() && manager.getCloudDriveByType(scheme) != nullptr;
}
