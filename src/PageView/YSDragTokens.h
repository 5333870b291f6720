// Payloads of drags that start inside this process. The page-view drag
// data ("PageViewDragData": a 32-bit handler type, then 8 bytes in a
// 64-bit value) carries a token of this table, never a pointer; a token
// means nothing outside the process, and unknown tokens are refused.
#pragma once

#include <QByteArray>

#include <cstdint>

class QDropEvent;
struct _t_DVDropData;

namespace YSDragTokens {

inline constexpr const char* kPageViewDragFormat = "PageViewDragData";
inline constexpr int kPageViewDragSize = 16;

// A new token for a handler's data; alive until revoked.
uint64_t issue(uint32_t handlerType, void* data);
void revoke(uint64_t token);
// The bytes of the page-view drag data for a token.
QByteArray pageViewDragData(uint32_t handlerType, uint64_t token);
// Fills the drop data from page-view drag data; false for short data, an
// unknown token or a handler type other than the token's.
bool resolve(const QByteArray& bytes, _t_DVDropData* out);

// Whether a drag started inside this process; tests replace the check,
// since synthesized drops have no source.
using SourceCheck = bool (*)(const QDropEvent* event);
bool fromThisProcess(const QDropEvent* event);
// Null restores the platform's check; answers the previous one.
SourceCheck setSourceCheck(SourceCheck check);

} // namespace YSDragTokens
