#include "DocInfo/YDocFontsGathering.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>

#include <QCoreApplication>
#include <QHash>
#include <QMetaObject>

#include <algorithm>
#include <cstring>
#include <thread>
#include <unordered_map>
#include <unordered_set>

struct YDocFontsGathering::Private {
  std::thread thread;
};

namespace {

// Gatherings not yet joined; touched on the main thread only.
std::vector<std::shared_ptr<YDocFontsGathering>>& running()
{
  static std::vector<std::shared_ptr<YDocFontsGathering>> list;
  return list;
}

// Runs on the main thread through the application object, which outlives
// every gathering.
template <class F> void onMainThread(F&& call)
{
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::forward<F>(call),
                            Qt::QueuedConnection);
}

// Object numbers of the fonts of the form default resources.
std::vector<int32_t> drFontIds(DDDoc doc)
{
  std::vector<int32_t> ids;
  DURING
  const DabObj root = DabDocGetRoot(DDDocGetDabDoc(doc));
  DabObj fonts = DabDictGet(root, DUAtomFromString("AcroForm"));
  for (const char* key : {"DR", "Font"})
    if (DabObjGetType(fonts) == DAB_T_DICT)
      fonts = DabDictGet(fonts, DUAtomFromString(key));
  if (DabObjGetType(fonts) == DAB_T_DICT) {
    const int32_t length = DabDictLength(fonts);
    for (int32_t i = 0; i < length; ++i)
      ids.push_back(DabObjGetID(DabDictGetValueObj(fonts, i)));
  }
  HANDLER
  ids.clear();
  END_HANDLER
  return ids;
}

bool inIds(const std::vector<int32_t>& ids, DDFont font)
{
  int32_t id = 0;
  DURING
  id = DabObjGetID(DDFontGetDabObj(font));
  HANDLER
  return false;
  END_HANDLER
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Atom texts, read once each and numbered by text: a document's fonts share
// few types and encodings, and rows are compared by these numbers. Number
// 0 is the empty text, -1 an atom without text (equal to the empty text in
// a row, as the texts compare).
class AtomTexts {
public:
  AtomTexts() { texts_.push_back(QLatin1String("")); }

  int32_t id(DUAtom atom)
  {
    const auto it = ids_.find(atom);
    if (it != ids_.end())
      return it->second;
    const char* bytes = atom == static_cast<DUAtom>(-1) ? nullptr : DUAtomGetString(atom);
    const int32_t id = bytes ? intern(QString::fromUtf8(bytes)) : -1;
    ids_.emplace(atom, id);
    return id;
  }
  // The number of the name after the first "+" (a subset tag's end); the
  // whole name is never made a text of its own.
  int32_t nameId(DUAtom atom)
  {
    const auto it = names_.find(atom);
    if (it != names_.end())
      return it->second;
    const char* bytes = atom == static_cast<DUAtom>(-1) ? nullptr : DUAtomGetString(atom);
    int32_t id = -1;
    if (bytes) {
      const char* plus = std::strchr(bytes, '+');
      id = intern(QString::fromUtf8(plus ? plus + 1 : bytes));
    }
    names_.emplace(atom, id);
    return id;
  }
  int32_t intern(const QString& text)
  {
    if (text.isEmpty())
      return 0;
    const auto it = byText_.constFind(text);
    if (it != byText_.constEnd())
      return it.value();
    const auto id = static_cast<int32_t>(texts_.size());
    texts_.push_back(text);
    byText_.insert(text, id);
    return id;
  }
  // Null for -1.
  QString text(int32_t id) const { return id < 0 ? QString() : texts_[size_t(id)]; }

private:
  std::vector<QString> texts_;
  QHash<QString, int32_t> byText_;
  std::unordered_map<DUAtom, int32_t> ids_;
  std::unordered_map<DUAtom, int32_t> names_;
};

// A row by its text numbers: rows are the same font when equal() says so.
struct RowKey {
  int32_t name, type, font, fontType, encoding;
  uint32_t embeded;
  bool operator==(const RowKey& o) const
  {
    return name == o.name && type == o.type && font == o.font && fontType == o.fontType &&
           encoding == o.encoding && embeded == o.embeded;
  }
};
struct RowKeyHash {
  size_t operator()(const RowKey& k) const
  {
    return qHashMulti(0, k.name, k.type, k.font, k.fontType, k.encoding, k.embeded);
  }
};

} // namespace

bool CheckFontInDR(DDDoc doc, DDFont font)
{
  return inIds(drFontIds(doc), font);
}

std::optional<std::vector<YDocFontTreeItem>> YDocCollectFonts(DDDoc doc,
                                                              const std::atomic<bool>& stop)
{
  std::vector<YDocFontTreeItem> items;
  _t_DDFontRef* refs = nullptr;
  bool stopped = false;
  DURING
  int32_t count = 0;
  refs = DDDocGetFontReference(doc, &count, nullptr, nullptr, nullptr, nullptr);
  AtomTexts atoms;
  const int32_t embedded = atoms.intern(QStringLiteral("Embedded"));
  const int32_t embeddedSubset = atoms.intern(QStringLiteral("Embedded Subset"));
  std::unordered_set<RowKey, RowKeyHash> seen;
  items.reserve(static_cast<size_t>(std::max(count, 0)));
  seen.reserve(static_cast<size_t>(std::max(count, 0)));
  std::optional<std::vector<int32_t>> formFonts;
  for (int32_t i = 0; i < count && refs; ++i) {
    if (stop.load(std::memory_order_relaxed)) {
      stopped = true;
      break;
    }
    const _t_DDFontRef& ref = refs[i];
    const int32_t type = atoms.id(ref.type);
    if (type < 0)
      continue;
    RowKey key{atoms.nameId(ref.name),        type, -1, -1, atoms.id(ref.encoding),
               YDocFontTreeItem::kNotEmbedded};
    DUAtom actual = ref.actualFont;
    DUAtom actualType = ref.actualType;
    // A font without a stand-in is its own actual font.
    if (actual == static_cast<DUAtom>(-1)) {
      actual = ref.name;
      actualType = ref.type;
    }
    if (actual != static_cast<DUAtom>(-1)) {
      const int32_t actualName = atoms.id(actual);
      if (actualName == embedded) {
        // Wholly embedded, wherever it is used.
        key.embeded = YDocFontTreeItem::kEmbedded;
      } else if (actualName == embeddedSubset) {
        if (!formFonts)
          formFonts = drFontIds(doc);
        key.embeded = !formFonts->empty() && inIds(*formFonts, ref.font)
                          ? YDocFontTreeItem::kEmbedded
                          : YDocFontTreeItem::kEmbeddedSubset;
      } else {
        key.font = actualName;
        key.fontType = atoms.id(actualType);
      }
    }
    // The first of equal rows keeps its texts; a missing text equals the empty one.
    RowKey same = key;
    for (int32_t* id : {&same.name, &same.font, &same.fontType, &same.encoding})
      *id = std::max(*id, 0);
    if (!seen.insert(same).second)
      continue;
    YDocFontTreeItem& item = items.emplace_back();
    item.name = atoms.text(key.name);
    item.type = atoms.text(key.type);
    item.currentFontName = atoms.text(key.font);
    item.currentFontType = atoms.text(key.fontType);
    item.encoding = atoms.text(key.encoding);
    item.embeded = key.embeded;
  }
  HANDLER
  items.clear();
  END_HANDLER
  DUfree(refs);
  if (stopped)
    return std::nullopt;
  std::stable_sort(items.begin(), items.end(),
                   [](const YDocFontTreeItem& a, const YDocFontTreeItem& b) {
                     return QString::compare(a.name, b.name, Qt::CaseSensitive) < 0;
                   });
  return items;
}

std::shared_ptr<YDocFontsGathering> YDocFontsGathering::start(DDDoc doc, RowProc row, DoneProc done)
{
  std::shared_ptr<YDocFontsGathering> gathering(new YDocFontsGathering);
  gathering->doc_ = doc;
  gathering->row_ = std::move(row);
  gathering->done_ = std::move(done);
  gathering->d_ = std::make_unique<Private>();
  gathering->weak_ = gathering;
  // The registry keeps the gathering until its thread is joined.
  running().push_back(gathering);
  YDocFontsGathering* self = gathering.get();
  gathering->d_->thread = std::thread([self] { self->run(); });
  return gathering;
}

void YDocFontsGathering::run()
{
  DUExceptionMgrCreate(nullptr);
  const std::optional<std::vector<YDocFontTreeItem>> items = YDocCollectFonts(doc_, stop_);
  DUExceptionMgrRelease(nullptr);
  finished_.store(true);
  // Rows are posted in order and dropped on arrival once stopped; the
  // thread never waits for the main thread.
  const std::weak_ptr<YDocFontsGathering> weak = weak_;
  if (items) {
    const size_t count = items->size();
    for (size_t k = 0; k < count; ++k) {
      const auto percent = static_cast<int32_t>((k * 100 + 100) / count);
      onMainThread([weak, item = (*items)[k], percent] {
        if (const auto self = weak.lock(); self && !self->stop_.load())
          self->row_(item, percent);
      });
    }
  }
  const bool anyRow = items && !items->empty();
  onMainThread([weak, anyRow, stopped = !items] {
    const auto self = weak.lock();
    if (!self)
      return;
    if (!stopped && !self->stop_.load())
      self->done_(anyRow);
    // Joined and dropped here unless a wait came first.
    auto& list = running();
    const auto it = std::find(list.begin(), list.end(), self);
    if (it == list.end())
      return;
    list.erase(it);
    if (self->d_->thread.joinable())
      self->d_->thread.join();
  });
}

void YDocFontsGathering::stop()
{
  stop_.store(true);
}

void YDocFontsGathering::waitForDocument(DDDoc doc)
{
  auto& list = running();
  std::vector<std::shared_ptr<YDocFontsGathering>> mine;
  for (auto it = list.begin(); it != list.end();) {
    if (!doc || (*it)->doc_ == doc) {
      mine.push_back(*it);
      it = list.erase(it);
    } else {
      ++it;
    }
  }
  for (const auto& gathering : mine) {
    gathering->stop();
    if (gathering->d_->thread.joinable())
      gathering->d_->thread.join();
  }
}

void YDocFontsGathering::waitForAll()
{
  waitForDocument(nullptr);
}

YDocFontsGathering::~YDocFontsGathering()
{
  // Only joined gatherings leave the registry; a thread that somehow
  // still runs is waited for rather than left with a dangling object.
  if (d_ && d_->thread.joinable())
    d_->thread.join();
}
