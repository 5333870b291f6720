// Number fields whose typed text is the value: each formatter allows a set
// of characters, and while typing refuses a text that breaks its rule.
#pragma once

#include <QString>
#include <QValidator>
#include <QVariant>

class YSFormatter : public QValidator {
  Q_OBJECT

public:
  using QValidator::QValidator;

  // The value when it is text, else a null string.
  QString stringForObjectValue(const QVariant& value) const;
  // Accepts a text made only of the allowed characters (empty included).
  bool getObjectValue(QVariant* value, const QString& text) const;
  // Whether a text being typed may stand.
  virtual bool isPartialStringValid(const QString& text) const = 0;

  State validate(QString& input, int& pos) const override;

protected:
  virtual QString allowedCharacters() const = 0;
  bool onlyAllowed(const QString& text) const;
};

class YSFloatFormatter : public YSFormatter {
  Q_OBJECT

public:
  using YSFormatter::YSFormatter;
  bool isPartialStringValid(const QString& text) const override;

protected:
  QString allowedCharacters() const override { return QStringLiteral("0123456789-."); }
};

class YSIntegerFormatter : public YSFormatter {
  Q_OBJECT

public:
  using YSFormatter::YSFormatter;
  bool isPartialStringValid(const QString& text) const override;

protected:
  QString allowedCharacters() const override { return QStringLiteral("0123456789-"); }
};

class YSUIntegerFormatter : public YSFormatter {
  Q_OBJECT

public:
  using YSFormatter::YSFormatter;
  bool isPartialStringValid(const QString& text) const override;

protected:
  QString allowedCharacters() const override { return QStringLiteral("0123456789"); }
};
