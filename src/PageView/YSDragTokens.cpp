/*
 * Maps numeric tokens to handler data, so that a drag payload carries a number instead of an
 * address. A handler issues a token, packs it with pageViewDragData and revokes it afterwards;
 * resolve looks it up at the drop. The data pointer is only stored, never freed here.
 */
#include "PageView/YSDragTokens.h"

#include "DVAPI/DVDropHandler.h"

#include <QDropEvent>

#include <cstring>
#include <map>

namespace {

struct Entry {
  uint32_t handlerType;
  void* data;
};

std::map<uint64_t, Entry>& table()
{
  static std::map<uint64_t, Entry> entries;
  return entries;
}

// Counts up without reusing numbers, so a revoked token cannot match a later entry.
uint64_t gNext = 1;

bool platformCheck(const QDropEvent* event)
{
  return event && event->source() != nullptr;
}

YSDragTokens::SourceCheck gCheck = platformCheck;

} // namespace

namespace YSDragTokens {

uint64_t issue(uint32_t handlerType, void* data)
{
  const uint64_t token = gNext++;
  table()[token] = Entry{handlerType, data};
  return token;
}

void revoke(uint64_t token)
{
  table().erase(token);
}

QByteArray pageViewDragData(uint32_t handlerType, uint64_t token)
{
  // Bytes 0 to 3 take the type and 8 to 15 the token; 4 to 7 stay zero.
  QByteArray bytes(kPageViewDragSize, '\0');
  std::memcpy(bytes.data(), &handlerType, sizeof handlerType);
  std::memcpy(bytes.data() + 8, &token, sizeof token);
  return bytes;
}

bool resolve(const QByteArray& bytes, _t_DVDropData* out)
{
  if (!out || bytes.size() < kPageViewDragSize)
    return false;
  uint32_t type = 0;
  uint64_t token = 0;
  std::memcpy(&type, bytes.constData(), sizeof type);
  std::memcpy(&token, bytes.constData() + 8, sizeof token);
  const auto it = table().find(token);
  if (it == table().end() || it->second.handlerType != type)
    return false;
  out->handlerType = type;
  out->dropData = it->second.data;
  return true;
}

bool fromThisProcess(const QDropEvent* event)
{
  return gCheck(event);
}

SourceCheck setSourceCheck(SourceCheck check)
{
  const SourceCheck previous = gCheck;
  gCheck = check ? check : platformCheck;
  return previous;
}

} // namespace YSDragTokens
