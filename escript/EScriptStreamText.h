// UTF-8 text decoded as the engine reads it, from bytes in memory or pulled
// from a byte source in blocks straight into one string, so that a large
// value never exists as bytes and as text at once.
#pragma once

#include "JavaScript/ESHFT.h"

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>

// Up to limit bytes from read, decoded as the engine reads UTF-8 text made
// from them: zero bytes at the end and one leading byte order mark go.
// None when the source failed, or when the bytes are malformed or hold a
// further mark, which the engine's text route reads in its own way.
std::optional<QString> EScriptReadUtf8(int64_t limit, int64_t sizeHint, ESReadProc read,
                                       void* client);

// The bytes decoded by the same reading; none where it gives none.
std::optional<QString> EScriptDecodeUtf8(QByteArrayView bytes);
