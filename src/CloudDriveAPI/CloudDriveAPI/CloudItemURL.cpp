/*
 * Builds cloud item URLs from their parts and takes them apart again by scanning the kept text,
 * without a URL parser. Encoding removes "/" from the identifiers and the name, so the slashes
 * left after the scheme are separators only. For reading, schemeEndOf() finds the scheme, pathOf()
 * cuts out the path, and its first and last segments give the item and the name. Readers report no
 * errors: a part that is missing comes back empty or null. Whether a scheme counts as a cloud is
 * left to the manager's providers.
 */
#include "CloudDriveAPI/CloudDriveAPI/CloudItemURL.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveClient.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveItem.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveManager.h"

#include <QByteArray>

namespace {

const QLatin1StringView kSchemeEnd("://");

// The characters a URL path allows, less "/", so that a name stays one
// component.
bool keptInName(uchar c)
{
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
    return true;
  switch (c) {
  case '-':
  case '.':
  case '_':
  case '~':
  case '!':
  case '$':
  case '&':
  case '\'':
  case '(':
  case ')':
  case '*':
  case '+':
  case ',':
  case ';':
  case '=':
  case ':':
  case '@':
    return true;
  default:
    return false;
  }
}

uchar byteOf(char c)
{
  return static_cast<uchar>(c);
}

// Drops the upper byte, which is zero for the ASCII units that percentEncoded() lets through.
uchar byteOf(QChar c)
{
  return static_cast<uchar>(c.unicode());
}

// Units are UTF-8 bytes, or UTF-16 units that are all ASCII.
template <class Units> QByteArray percentEncodedUnits(const Units& units)
{
  static const char kHex[] = "0123456789ABCDEF";
  // Three bytes per unit is the worst case, with every unit escaped; the surplus is cut off at the
  // end.
  QByteArray out(units.size() * 3, Qt::Uninitialized);
  char* o = out.data();
  for (const auto unit : units) {
    const uchar c = byteOf(unit);
    if (keptInName(c)) {
      *o++ = char(c);
    } else {
      *o++ = '%';
      *o++ = kHex[c >> 4];
      *o++ = kHex[c & 0xf];
    }
  }
  out.truncate(o - out.data());
  return out;
}

// The name "a/b" becomes a%2Fb, and "é", whose UTF-8 is C3 A9, becomes %C3%A9.
QByteArray percentEncoded(const QString& name)
{
  // An ASCII name is its own UTF-8: no copy is made first.
  for (const QChar c : name)
    if (c.unicode() > 0x7f)
      return percentEncodedUnits(name.toUtf8());
  return percentEncodedUnits(QStringView(name));
}

// Where "://" ends the scheme, or -1 when the text starts with no scheme.
qsizetype schemeEndOf(QStringView text)
{
  qsizetype i = 0;
  while (i < text.size()) {
    const char16_t c = text[i].unicode();
    const bool schemeChar = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                            (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
    if (!schemeChar)
      break;
    ++i;
  }
  // The scan stops at the first character no scheme can hold, so "://" must stand exactly there;
  // text that begins with "://" has an empty scheme and is refused.
  if (i == 0 || !QStringView(text).mid(i).startsWith(kSchemeEnd))
    return -1;
  return i;
}

// The path of the text: after the authority, up to any query or fragment.
QStringView pathOf(const QString& text)
{
  const qsizetype schemeEnd = schemeEndOf(text);
  if (schemeEnd <= 0)
    return {};
  QStringView rest = QStringView(text).mid(schemeEnd + kSchemeEnd.size());
  const qsizetype slash = rest.indexOf(QLatin1Char('/'));
  if (slash < 0)
    return {};
  rest = rest.mid(slash);
  // URLWithCloud() writes "?" and "#" in a name as %3F and %23, so a bare one here does not belong
  // to the name.
  for (qsizetype i = 0; i < rest.size(); ++i) {
    if (rest[i] == QLatin1Char('?') || rest[i] == QLatin1Char('#'))
      return rest.left(i);
  }
  return rest;
}

} // namespace

namespace {

QByteArray encodedIdentifier(const QString& identifier)
{
  QByteArray encoded = identifier.toUtf8().toBase64();
  encoded.replace('/', '_');
  return encoded;
}

// The first and the last non-empty segments of the path.
QStringView firstSegment(QStringView path)
{
  // Repeated slashes count as one: "//abc/x" answers abc, and a path of slashes alone answers an
  // empty view.
  qsizetype i = 0;
  while (i < path.size() && path[i] == QLatin1Char('/'))
    ++i;
  qsizetype end = i;
  while (end < path.size() && path[end] != QLatin1Char('/'))
    ++end;
  return path.mid(i, end - i);
}

QStringView lastSegment(QStringView path)
{
  // Searches from the end, past trailing slashes: "/abc/x/" answers x.
  qsizetype end = path.size();
  while (end > 0 && path[end - 1] == QLatin1Char('/'))
    --end;
  qsizetype i = end;
  while (i > 0 && path[i - 1] != QLatin1Char('/'))
    --i;
  return path.mid(i, end - i);
}

QString decodeSegment(QStringView encoded)
{
  // encodedIdentifier() pads its output to groups of four, so text of another length did not come
  // from it.
  if (encoded.isEmpty() || encoded.size() % 4 != 0)
    return QString();
  QByteArray base64(encoded.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < encoded.size(); ++i) {
    const char16_t c = encoded[i].unicode();
    // Checked before the narrowing to char, which would turn U+0141 into a valid "A".
    if (c > 0x7f)
      return QString();
    base64[i] = c == u'_' ? '/' : char(c);
  }
  const auto decoded =
      QByteArray::fromBase64Encoding(std::move(base64), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded)
    return QString();
  QString text = QString::fromUtf8(*decoded);
  // Invalid UTF-8 turns into replacement characters the bytes did not hold.
  if (text.contains(QChar::ReplacementCharacter) && !(*decoded).contains("\xEF\xBF\xBD"))
    return QString();
  // An empty identifier still reads back as present.
  if (text.isNull())
    text = QLatin1String("");
  return text;
}

} // namespace

QString CloudItemURL::encodeIdentifier(const QString& identifier)
{
  return QString::fromLatin1(encodedIdentifier(identifier));
}

QString CloudItemURL::decodeIdentifier(const QString& encoded)
{
  return decodeSegment(encoded);
}

CloudItemURL CloudItemURL::URLWithCloud(const QString& cloud, const QString& accountId,
                                        const QString& itemId, const QString& itemName)
{
  const QByteArray account = encodedIdentifier(accountId);
  const QByteArray item = encodedIdentifier(itemId);
  const QByteArray name = percentEncoded(itemName);
  QString text;
  // The 5 covers "://" and the two slashes. The encoded parts are pure ASCII, so their byte counts
  // are also their lengths in characters.
  text.reserve(cloud.size() + 5 + account.size() + item.size() + name.size());
  text.append(cloud).append(kSchemeEnd);
  text.append(QLatin1StringView(account)).append(QLatin1Char('/'));
  text.append(QLatin1StringView(item)).append(QLatin1Char('/'));
  text.append(QLatin1StringView(name));
  return CloudItemURL(text);
}

CloudItemURL CloudItemURL::URLWithCloudDriveClient(const CloudDriveClient& client,
                                                   const CloudDriveItem& item)
{
  return URLWithCloud(client.type(), client.accountId(), item.id_(), item.name());
}

QString CloudItemURL::cloudDrive() const
{
  const qsizetype schemeEnd = schemeEndOf(text_);
  return schemeEnd > 0 ? text_.left(schemeEnd) : QString();
}

QString CloudItemURL::cloudDriveAccountId() const
{
  const qsizetype schemeEnd = schemeEndOf(text_);
  if (schemeEnd <= 0)
    return QString();
  const QStringView rest = QStringView(text_).mid(schemeEnd + kSchemeEnd.size());
  const qsizetype slash = rest.indexOf(QLatin1Char('/'));
  // With no slash the whole rest is the account, so a text that ends there still answers one.
  return decodeSegment(slash < 0 ? rest : rest.left(slash));
}

QString CloudItemURL::cloudDriveItemIdBase64() const
{
  QString encoded = firstSegment(pathOf(text_)).toString();
  // Only restores the standard alphabet; unlike cloudDriveItemId(), this does not check that the
  // segment decodes.
  encoded.replace(QLatin1Char('_'), QLatin1Char('/'));
  return encoded;
}

QString CloudItemURL::cloudDriveItemId() const
{
  return decodeSegment(firstSegment(pathOf(text_)));
}

QString CloudItemURL::cloudDriveItemName() const
{
  const QStringView last = lastSegment(pathOf(text_));
  if (last.isEmpty())
    return QString();
  return QString::fromUtf8(QByteArray::fromPercentEncoding(last.toUtf8()));
}

bool CloudItemURL::isCloud(const QString& cloud) const
{
  // A text without a scheme has an empty cloudDrive(), which an empty cloud would otherwise match.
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
