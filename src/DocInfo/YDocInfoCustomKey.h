// One custom entry: of the Info dictionary, or of the XMP custom properties.
#pragma once

#include <QString>

#include <memory>

class YDocInfoCustomKey {
public:
  YDocInfoCustomKey() = default;
  YDocInfoCustomKey(const QString& key, const QString& value) : key(key), value(value) {}

  bool equal(const YDocInfoCustomKey& other) const
  {
    return key == other.key && value == other.value;
  }
  std::shared_ptr<YDocInfoCustomKey> clone() const
  {
    return std::make_shared<YDocInfoCustomKey>(key, value);
  }

  QString key;
  QString value;
};

using YDocInfoCustomKeyPtr = std::shared_ptr<YDocInfoCustomKey>;
