// Text helpers of the XMP reader and writer.
#pragma once

#include <QString>

class QIODevice;

namespace YXmpXml {
// A text from a zero-terminated sequence of UTF-16 units; null gives "".
QString stringWithCharacters(const char16_t* characters);
// "&" first, then "<", ">", "'" and the double quote, so no entity is
// escaped twice.
QString stringByReplaceXml(const QString& text);
} // namespace YXmpXml

// Writes the text's UTF-8 bytes, offering the rest again until all are
// written; false when a write fails or writes nothing.
bool stm_writeStringUTF8(QIODevice& stream, const QString& text);
