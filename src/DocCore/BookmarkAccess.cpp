#include "DocCore/BookmarkAccess.h"

#include "Common/ColorConv.h"
#include "Common/EngineFrame.h"
#include "Common/StringConv.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>

#include <QColor>
#include <QString>

#include <memory>
#include <unordered_set>
#include <vector>

namespace {

using Visited = std::unordered_set<uint64_t>;

// False when the bookmark was seen already: a crafted outline may loop.
bool firstVisit(Visited& seen, DDBookmark b)
{
  return seen.insert(BookmarkKey(b)).second;
}

// The child at index, or the null object; the walk ends at a loop.
DDBookmark childAt(DDBookmark parent, int32_t index)
{
  if (index < 0)
    return NullBookmark();
  Visited seen;
  DDBookmark child = DDBookmarkGetFirstChild(parent);
  for (int32_t i = 0; i < index && DDBookmarkIsValid(child); ++i) {
    if (!firstVisit(seen, child))
      return NullBookmark();
    child = DDBookmarkGetNext(child);
  }
  return child;
}

// The index among the parent's children, or -1.
int32_t indexIn(DDBookmark parent, DDBookmark child)
{
  Visited seen;
  int32_t i = 0;
  for (DDBookmark b = DDBookmarkGetFirstChild(parent); DDBookmarkIsValid(b) && firstVisit(seen, b);
       b = DDBookmarkGetNext(b), ++i) {
    if (DDBookmarkEqual(b, child))
      return i;
  }
  return -1;
}

struct FreeBytes {
  void operator()(char* p) const { DUfree(p); }
};

std::vector<char> rawTitle(DDBookmark b)
{
  const int32_t length = DDBookmarkGetTitle(b, nullptr, 0);
  std::vector<char> bytes(static_cast<size_t>(std::max(length, 0)) + 4, 0);
  DDBookmarkGetTitle(b, bytes.data(), length);
  bytes.resize(static_cast<size_t>(std::max(length, 0)));
  return bytes;
}

// Sets the title as PDF text bytes.
void setTitleBytes(DDBookmark b, const QString& title)
{
  DUText text = ASTextFromString(CutBookmarkTitle(title));
  int32_t length = 0;
  std::unique_ptr<char, FreeBytes> bytes(text ? DUTextGetDDTextCopy(text, &length) : nullptr);
  if (text)
    DUTextDestroy(text);
  DDBookmarkSetTitle(b, bytes ? bytes.get() : "", bytes ? length : 0);
}

// A new bookmark as the parent's last child, titled by raw bytes.
DDBookmark newChildWithBytes(DDBookmark parent, const std::vector<char>& bytes)
{
  DDBookmark child = DDBookmarkAddNewChild(parent, "");
  DDBookmarkSetTitle(child, bytes.data(), static_cast<int32_t>(bytes.size()));
  return child;
}

DDBookmark copyUnder(DDBookmark src, DDBookmark parent, DDDoc doc, Visited& seen)
{
  DDBookmark copy = newChildWithBytes(parent, rawTitle(src));
  _t_DDColorValue color{};
  if (DDBookmarkGetColor(src, &color))
    DDBookmarkSetColor(copy, &color);
  DDBookmarkSetFlags(copy, DDBookmarkGetFlags(src));
  DDBookmarkSetAction(copy, CopyActionToDoc(DDBookmarkGetAction(src), doc));
  for (DDBookmark child = DDBookmarkGetFirstChild(src);
       DDBookmarkIsValid(child) && firstVisit(seen, child); child = DDBookmarkGetNext(child))
    copyUnder(child, copy, doc, seen);
  return copy;
}

} // namespace

DDBookmark NullBookmark()
{
  const DabObj null = DabNewNull();
  return DDBookmark{null.a, null.b};
}

uint64_t BookmarkKey(DDBookmark b)
{
  return (uint64_t(b.a) << 32) | b.b;
}

bool BookmarkIsValid(DDBookmark b)
{
  DURING
  return DDBookmarkIsValid(b) != 0;
  HANDLER
  END_HANDLER
  return false;
}

BmPosition GetBookmarkPosition(DDBookmark b)
{
  BmPosition pos;
  DURING
  Visited seen;
  DDBookmark current = b;
  for (DDBookmark parent = DDBookmarkGetParent(current); DDBookmarkIsValid(parent);
       parent = DDBookmarkGetParent(current)) {
    if (!firstVisit(seen, current))
      return {};
    const int32_t index = indexIn(parent, current);
    if (index < 0)
      return {};
    pos.prepend(index);
    current = parent;
  }
  HANDLER
  return {};
  END_HANDLER
  return pos;
}

DDBookmark GetBookmark(DDBookmark root, const BmPosition& pos)
{
  if (pos.isEmpty())
    return NullBookmark();
  DDBookmark b = root;
  DURING
  for (int32_t index : pos) {
    b = childAt(b, index);
    if (!DDBookmarkIsValid(b))
      return NullBookmark();
  }
  HANDLER
  return NullBookmark();
  END_HANDLER
  return b;
}

int32_t GetBookmarkChildIndex(DDBookmark parent, DDBookmark child)
{
  DURING
  return indexIn(parent, child);
  HANDLER
  END_HANDLER
  return -1;
}

int32_t GetBookmarkChildCount(DDBookmark parent)
{
  int32_t count = 0;
  CallInEngineFrame([&] {
    Visited seen;
    for (DDBookmark b = DDBookmarkGetFirstChild(parent);
         DDBookmarkIsValid(b) && firstVisit(seen, b); b = DDBookmarkGetNext(b))
      ++count;
  });
  return count;
}

bool BookmarkIsOpen(DDBookmark b)
{
  DURING
  return DDBookmarkIsOpen(b) != 0;
  HANDLER
  END_HANDLER
  return false;
}

void OpenBookmark(DDBookmark b, bool open)
{
  DURING
  DDBookmarkSetOpen(b, open);
  HANDLER
  END_HANDLER
}

void OpenBookmarkWhileReading(DDDoc doc, DDBookmark b, bool open)
{
  DURING
  const bool wasModified = doc && (DDDocGetFlags(doc) & DD_DOC_MODIFIED) != 0;
  DDBookmarkSetOpen(b, open);
  if (doc && !wasModified)
    DDDocClearFlags(doc, DD_DOC_MODIFIED);
  HANDLER
  END_HANDLER
}

QString GetBookmarkTitle(DDBookmark b)
{
  QString title;
  DURING
  const std::vector<char> bytes = rawTitle(b);
  DUText text = DUTextFromSizedDDText(bytes.data(), static_cast<int32_t>(bytes.size()));
  title = NSStringFromASText(text);
  DUTextDestroy(text);
  HANDLER
  return QString();
  END_HANDLER
  return title;
}

QString CutBookmarkTitle(const QString& title)
{
  return CutTitleAt(title, kBookmarkTitleMax);
}

QString CutTitleAt(const QString& title, int units)
{
  if (title.size() <= units)
    return title;
  int cut = units;
  if (cut > 0 && title.at(cut - 1).isHighSurrogate())
    --cut;
  return title.left(cut);
}

bool SetBookmarkTitle(DDBookmark b, const QString& title)
{
  DURING
  setTitleBytes(b, title);
  HANDLER
  return false;
  END_HANDLER
  return true;
}

QColor GetBookmarkTextColor(DDBookmark b)
{
  QColor color(Qt::black);
  DURING
  _t_DDColorValue value{};
  if (DDBookmarkGetColor(b, &value)) {
    const QColor converted = NSColorFromPDColor(&value);
    if (converted.isValid())
      color = converted;
  }
  HANDLER
  return QColor(Qt::black);
  END_HANDLER
  return color;
}

void SetBookmarkTextColor(DDBookmark b, const QColor& color)
{
  if (!color.isValid())
    return;
  DURING
  _t_DDColorValue value{};
  NSColorToPDColor(color, &value);
  DDBookmarkSetColor(b, &value);
  HANDLER
  END_HANDLER
}

void GetBookmarkTextStyle(DDBookmark b, bool* bold, bool* italic)
{
  DURING
  const int32_t flags = DDBookmarkGetFlags(b);
  if (bold)
    *bold = (flags & kBookmarkBold) != 0;
  if (italic)
    *italic = (flags & kBookmarkItalic) != 0;
  HANDLER
  END_HANDLER
}

void SetBookmarkTextStyle(DDBookmark b, bool bold, bool italic)
{
  DURING
  DDBookmarkSetFlags(b, (italic ? kBookmarkItalic : 0) | (bold ? kBookmarkBold : 0));
  HANDLER
  END_HANDLER
}

DDBookmark AddNewChildBookmark(DDBookmark parent, int32_t index, const QString& title)
{
  if (index < 0)
    return NullBookmark();
  DDBookmark result = NullBookmark();
  DURING
  DDBookmark before = NullBookmark();
  if (index > 0) {
    before = childAt(parent, index - 1);
    if (!DDBookmarkIsValid(before))
      return NullBookmark();
  }
  const DDBookmark first = DDBookmarkGetFirstChild(parent);
  result = DDBookmarkAddNewChild(parent, CutBookmarkTitle(title).toUtf8().constData());
  if (index == 0 && DDBookmarkIsValid(first)) {
    DDBookmarkUnlink(result);
    DDBookmarkAddPrev(first, result);
  } else if (index > 0) {
    DDBookmarkUnlink(result);
    DDBookmarkAddNext(before, result);
  }
  HANDLER
  return NullBookmark();
  END_HANDLER
  return result;
}

bool AddChildBookmark(DDBookmark parent, int32_t index, DDBookmark b)
{
  if (index < 0)
    return false;
  DURING
  if (index == 0) {
    DDBookmarkUnlink(b);
    const DDBookmark first = DDBookmarkGetFirstChild(parent);
    if (DDBookmarkIsValid(first))
      DDBookmarkAddPrev(first, b);
    else
      DDBookmarkAddChild(parent, b);
    return true;
  }
  const DDBookmark before = childAt(parent, index - 1);
  if (!DDBookmarkIsValid(before) || DDBookmarkEqual(before, b))
    return false;
  DDBookmarkUnlink(b);
  DDBookmarkAddNext(before, b);
  HANDLER
  return false;
  END_HANDLER
  return true;
}

bool InsertBookmarkToPos(DDDoc doc, DDBookmark b, const BmPosition& pos)
{
  if (pos.isEmpty())
    return false;
  DURING
  DDBookmark parent = DDDocGetBookmarkRoot(doc);
  for (qsizetype i = 0; i + 1 < pos.size(); ++i) {
    parent = childAt(parent, pos[i]);
    if (!DDBookmarkIsValid(parent))
      return false;
  }
  const int32_t last = pos.last();
  if (last == 0) {
    const DDBookmark first = DDBookmarkGetFirstChild(parent);
    if (DDBookmarkIsValid(first))
      DDBookmarkAddPrev(first, b);
    else
      DDBookmarkAddChild(parent, b);
  } else {
    const DDBookmark before = childAt(parent, last - 1);
    if (!DDBookmarkIsValid(before))
      return false;
    DDBookmarkAddNext(before, b);
  }
  // The parent ends open, showing the bookmark put back.
  DDBookmarkSetOpen(parent, false);
  DDBookmarkSetOpen(parent, true);
  HANDLER
  return false;
  END_HANDLER
  return true;
}

DDBookmark CopyBookmarkToDoc(DDBookmark b, DDDoc doc)
{
  DURING
  if (!DDBookmarkIsValid(b))
    return NullBookmark();
  const DDBookmark root = DDDocGetBookmarkRoot(doc);
  if (!DDBookmarkIsValid(root))
    return NullBookmark();
  const DDBookmark copy = CopyBookmarkToDocUnderParent(b, root, doc);
  if (DDBookmarkIsValid(copy))
    DDBookmarkUnlink(copy);
  return copy;
  HANDLER
  END_HANDLER
  return NullBookmark();
}

DDBookmark CopyBookmarkToDocUnderParent(DDBookmark b, DDBookmark parent, DDDoc doc)
{
  DURING
  if (!DDBookmarkIsValid(b) || !DDBookmarkIsValid(parent))
    return NullBookmark();
  Visited seen;
  seen.insert(BookmarkKey(b));
  return copyUnder(b, parent, doc, seen);
  HANDLER
  END_HANDLER
  return NullBookmark();
}

DDAction CopyActionToDoc(DDAction action, DDDoc doc)
{
  const DabObj null = DabNewNull();
  const DDAction none = DDActionFromDabObj(null);
  DURING
  if (!DDActionIsValid(action))
    return none;
  void* data = DDActionCopy(action);
  if (!data)
    return none;
  DDAction copy = none;
  DURING
  copy = DDActionPaste(doc, data);
  HANDLER
  END_HANDLER
  DDActionDestroyClipboardData(data);
  return copy;
  HANDLER
  END_HANDLER
  return none;
}

bool IsChildOf(DDBookmark bookmark, DDBookmark ancestor)
{
  bool found = false;
  CallInEngineFrame([&] {
    std::unordered_set<uint64_t> seen;
    for (DDBookmark up = DDBookmarkGetParent(bookmark); DDBookmarkIsValid(up);
         up = DDBookmarkGetParent(up)) {
      if (!seen.insert(BookmarkKey(up)).second)
        return;
      if (DDBookmarkEqual(up, ancestor)) {
        found = true;
        return;
      }
    }
  });
  return found;
}
