// The URL encoding of the "URI" entries of link actions: only spaces and
// bytes above ASCII are escaped, so stored addresses keep their own escapes.
#pragma once

class QString;

QString UrlEncode(const QString& text);
// The value of a hexadecimal digit of either case; -1 for other characters.
int YuHexDigitValue(char c);
// Escapes of letters and digits stay as they are; "+" becomes a space.
QString UrlDecode(const QString& text);
