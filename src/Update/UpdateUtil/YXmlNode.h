// A small read-only element tree for the two update files. The parser takes
// no DTD (so no entity can expand), caps the file size and the depth.
#pragma once

#include <QList>
#include <QPair>
#include <QString>

class YXmlNode {
public:
  // False for a missing, oversized, malformed file or one with a DTD.
  static bool ParseFile(const QString& path, YXmlNode& root);
  static bool Parse(const QByteArray& data, YXmlNode& root);

  const YXmlNode* FirstChild(const QString& name) const;
  bool HasAttribute(const QString& name) const;
  // Empty when the attribute is missing.
  QString Attribute(const QString& name) const;

  QString name;
  QList<QPair<QString, QString>> attributes; // in document order
  QString text;                              // all character data below it, in order
  QList<YXmlNode> children;                  // child elements
  int contentCount = 0;                      // child elements and non-blank text nodes

  static constexpr qint64 kMaxFileSize = 1 << 20;
  static constexpr int kMaxDepth = 32;
};
