// Titles of viewer menus and items in the application language encoding.
#pragma once

#include <QString>

#include <cstdint>

// Copies at most size - 1 bytes of the encoded title and a zero; answers
// the bytes copied. Nothing is written when size is below 1.
int32_t YSCopyEncodedTitle(const QString& title, char* buffer, int32_t size);
// An empty string when the text cannot be converted.
QString YSTitleFromEncoded(const char* title);
