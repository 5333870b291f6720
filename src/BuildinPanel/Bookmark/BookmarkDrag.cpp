/*
 * Passes dragged bookmarks through mime data without putting the bookmarks themselves into it.
 * Writing fills a table from random tokens to bookmarks and puts the tokens in the data; reading
 * looks them up and checks each bookmark against the target document. The table is shared and
 * emptied by each new drag.
 */
#include "BuildinPanel/Bookmark/BookmarkDrag.h"

#include "Common/EngineFrame.h"
#include "DocCore/BookmarkAccess.h"

#include <folvane/dab.h>
#include <folvane/dd.h>

#include <QMimeData>
#include <QRandomGenerator>

#include <cstring>
#include <unordered_map>
#include <unordered_set>

namespace {

constexpr qsizetype kTokenSize = 8;

// Only one drag runs at a time.
std::unordered_map<uint64_t, DDBookmark>& dragTable()
{
  static std::unordered_map<uint64_t, DDBookmark> table;
  return table;
}

} // namespace

QByteArray BookmarkDragData(const QList<DDBookmark>& bookmarks)
{
  auto& table = dragTable();
  table.clear();
  QByteArray data;
  data.reserve(bookmarks.size() * kTokenSize);
  for (const DDBookmark& b : bookmarks) {
    uint64_t token = 0;
    // Unguessable, so that data made up elsewhere names nothing.
    do
      token = QRandomGenerator::system()->generate64();
    while (token == 0 || table.count(token));
    table.emplace(token, b);
    data.append(reinterpret_cast<const char*>(&token), kTokenSize);
  }
  return data;
}

QList<DDBookmark> BookmarkDragRead(const QMimeData* data, DDDoc doc)
{
  if (!data || !data->hasFormat(kBookmarkDragType))
    return {};
  const QByteArray bytes = data->data(kBookmarkDragType);
  if (bytes.size() < kTokenSize)
    return {};
  const auto& table = dragTable();
  QList<DDBookmark> bookmarks;
  // Whole tokens only: 20 bytes give two tokens, and the last 4 bytes are left over.
  for (qsizetype at = 0; at + kTokenSize <= bytes.size(); at += kTokenSize) {
    uint64_t token = 0;
    std::memcpy(&token, bytes.constData() + at, kTokenSize);
    const auto found = table.find(token);
    // One bad token rejects the whole drag, so a part of the rows is not returned.
    if (found == table.end() || !BookmarkBelongsTo(found->second, doc))
      return {};
    bookmarks.append(found->second);
  }
  return bookmarks;
}

bool BookmarkBelongsTo(DDBookmark bookmark, DDDoc doc)
{
  bool belongs = false;
  CallInEngineFrame([&] {
    // Validity is tested before the bookmark's object is used.
    belongs = doc && DDBookmarkIsValid(bookmark) &&
              DDDocFromDabDoc(DabObjGetDoc(DDBookmarkGetDabObj(bookmark))) == doc;
  });
  return belongs;
}
