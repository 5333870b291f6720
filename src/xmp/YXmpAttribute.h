// One attribute of an XMP node; namespace declarations are ordinary
// attributes and travel with their element.
#pragma once

#include <QString>

#include <memory>

class YXmpAttribute {
public:
  YXmpAttribute() = default;
  YXmpAttribute(const QString& name, const QString& value) : name_(name), value_(value) {}

  const QString& name() const { return name_; }
  void setName(const QString& name) { name_ = name; }
  const QString& value() const { return value_; }
  void setValue(const QString& value) { value_ = value; }

private:
  QString name_;
  QString value_;
};

using YXmpAttributePtr = std::shared_ptr<YXmpAttribute>;
