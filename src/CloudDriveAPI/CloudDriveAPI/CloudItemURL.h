// The URL that names a file on a cloud drive outside the library:
//   <cloud type>://<account id>/<item id>/<name>
// with both identifiers as standard Base64 of their UTF-8 ("/" written as
// "_") and the name percent-encoded as a path component ("/" as %2F).
// The text is kept as it stands: QUrl would lower-case the host, whose
// Base64 is case-sensitive, and refuses "+" and "=" there.
#pragma once

#include <QMetaType>
#include <QString>

class CloudDriveClient;
class CloudDriveItem;
class CloudDriveManager;

class CloudItemURL {
public:
  CloudItemURL() = default;
  // Any text; readers answer what they find in it.
  explicit CloudItemURL(const QString& text) : text_(text) {}

  static CloudItemURL URLWithCloud(const QString& cloud, const QString& accountId,
                                   const QString& itemId, const QString& itemName);
  static CloudItemURL URLWithCloudDriveClient(const CloudDriveClient& client,
                                              const CloudDriveItem& item);

  const QString& toString() const { return text_; }
  bool isEmpty() const { return text_.isEmpty(); }

  // The scheme, that is the cloud type; empty when the text has none.
  QString cloudDrive() const;
  // Null when the part is missing or not valid Base64 of UTF-8 text.
  QString cloudDriveAccountId() const;
  QString cloudDriveItemIdBase64() const;
  QString cloudDriveItemId() const;
  // The last path component, percent-decoded.
  QString cloudDriveItemName() const;

  // The scheme equals cloud exactly.
  bool isCloud(const QString& cloud) const;
  // The manager (default: the shared one) has a provider for the scheme.
  bool isCloud() const;
  bool isCloudIn(const CloudDriveManager& manager) const;

  bool operator==(const CloudItemURL&) const = default;

  // Identifier encoding: UTF-8, Base64, "/" to "_"; decoding answers null
  // for anything that is not exactly that.
  static QString encodeIdentifier(const QString& identifier);
  static QString decodeIdentifier(const QString& encoded);

private:
  QString text_;
};

Q_DECLARE_METATYPE(CloudItemURL)
