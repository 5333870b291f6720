// Custom property names as XML names: every character an XML name cannot
// hold becomes U+2182 and its UTF-16 unit in four hexadecimal digits.
#pragma once

#include <QString>

namespace YAdditionalUtil {
void encodeXmlString(QString& text);
QString decodeXmlString(const QString& text);
} // namespace YAdditionalUtil
