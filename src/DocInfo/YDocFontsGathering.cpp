#include "DocInfo/YDocFontsGathering.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <string_view>
#include <thread>
#include <unordered_map>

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

// Atom texts, numbered by text: a document's fonts share few types and
// encodings, and rows are compared by these numbers. The engine keeps atom
// texts for its whole life, so the views stay valid; a text becomes a QString
// only once, when a kept row first needs it. Number 0 is the empty text, -1
// an atom without text (equal to the empty text in a row, as the texts
// compare).
class AtomTexts {
public:
  // Open-addressed tables sized for the expected atoms: no allocation per
  // entry.
  explicit AtomTexts(size_t expected)
  {
    size_t capacity = 16;
    while (capacity < 2 * expected)
      capacity *= 2;
    atoms_.assign(capacity, AtomSlot{});
    byText_.assign(capacity, -1);
    views_.emplace_back();
    views_.reserve(2 * expected + 2);
  }

  int32_t id(DUAtom atom) { return texts(atom, false); }
  // The number of the name after the first "+" (a subset tag's end).
  int32_t nameId(DUAtom atom) { return texts(atom, true); }
  int32_t intern(std::string_view text)
  {
    if (text.empty())
      return 0;
    const size_t mask = byText_.size() - 1;
    for (size_t i = std::hash<std::string_view>()(text) & mask;; i = (i + 1) & mask) {
      int32_t& slot = byText_[i];
      if (slot < 0) {
        slot = static_cast<int32_t>(views_.size());
        views_.push_back(text);
        if (views_.size() * 2 > byText_.size())
          rehashTexts();
        return static_cast<int32_t>(views_.size() - 1);
      }
      if (views_[size_t(slot)] == text)
        return slot;
    }
  }
  // Null for -1.
  QString text(int32_t id)
  {
    if (id < 0)
      return QString();
    if (id == 0)
      return QLatin1String("");
    if (texts_.size() < views_.size())
      texts_.resize(views_.size());
    QString& text = texts_[size_t(id)];
    if (text.isNull())
      text = QString::fromUtf8(views_[size_t(id)].data(), qsizetype(views_[size_t(id)].size()));
    return text;
  }
  // Ranks of the given texts in the order QString::compare gives (-1 ranks
  // as the empty text), indexed by number.
  std::vector<int32_t> ranks(const std::vector<int32_t>& given)
  {
    std::vector<char> used(views_.size(), 0);
    std::vector<int32_t> ids;
    ids.reserve(given.size());
    for (const int32_t id : given)
      if (!used[size_t(std::max(id, 0))]++)
        ids.push_back(std::max(id, 0));
    // UTF-8 bytes order as code points, which is the UTF-16 order for
    // ASCII; the first eight bytes, read big-endian, settle most pairs.
    struct SortKey {
      uint64_t head;
      bool ascii;
      int32_t id;
    };
    std::vector<SortKey> sorted;
    sorted.reserve(ids.size());
    for (const int32_t id : ids) {
      const std::string_view v = views_[size_t(id)];
      SortKey key{0, true, id};
      for (size_t k = 0; k < 8; ++k)
        key.head = key.head << 8 | (k < v.size() ? static_cast<unsigned char>(v[k]) : 0u);
      for (const char c : v)
        key.ascii = key.ascii && static_cast<unsigned char>(c) < 0x80;
      sorted.push_back(key);
    }
    std::sort(sorted.begin(), sorted.end(), [this](const SortKey& a, const SortKey& b) {
      if (a.ascii && b.ascii) {
        if (a.head != b.head)
          return a.head < b.head;
        return views_[size_t(a.id)] < views_[size_t(b.id)];
      }
      return QString::compare(text(a.id), text(b.id), Qt::CaseSensitive) < 0;
    });
    std::vector<int32_t> rank(views_.size(), 0);
    for (size_t k = 0; k < sorted.size(); ++k)
      rank[size_t(sorted[k].id)] = static_cast<int32_t>(k);
    return rank;
  }

private:
  struct AtomSlot {
    DUAtom atom = 0; // 0 is never an atom
    int32_t id = kUnread;
    int32_t nameId = kUnread;
  };
  static constexpr int32_t kUnread = -2;

  int32_t texts(DUAtom atom, bool afterPlus)
  {
    if (atom == static_cast<DUAtom>(-1) || atom == 0)
      return -1;
    const size_t mask = atoms_.size() - 1;
    size_t i = std::hash<DUAtom>()(atom) * 0x9E3779B97F4A7C15ull >> 32 & mask;
    while (atoms_[i].atom != 0 && atoms_[i].atom != atom)
      i = (i + 1) & mask;
    if (atoms_[i].atom == 0) {
      if ((atomCount_ + 1) * 2 > atoms_.size()) {
        rehashAtoms();
        return texts(atom, afterPlus);
      }
      ++atomCount_;
      atoms_[i].atom = atom;
    }
    int32_t& cached = afterPlus ? atoms_[i].nameId : atoms_[i].id;
    if (cached != kUnread)
      return cached;
    const char* bytes = DUAtomGetString(atom);
    if (!bytes)
      return cached = -1;
    std::string_view text(bytes);
    if (afterPlus) {
      const size_t plus = text.find('+');
      if (plus != std::string_view::npos)
        text.remove_prefix(plus + 1);
    }
    return cached = intern(text);
  }
  void rehashAtoms()
  {
    std::vector<AtomSlot> old(atoms_.size() * 2);
    old.swap(atoms_);
    const size_t mask = atoms_.size() - 1;
    for (const AtomSlot& slot : old)
      if (slot.atom != 0) {
        size_t i = std::hash<DUAtom>()(slot.atom) * 0x9E3779B97F4A7C15ull >> 32 & mask;
        while (atoms_[i].atom != 0)
          i = (i + 1) & mask;
        atoms_[i] = slot;
      }
  }
  void rehashTexts()
  {
    byText_.assign(byText_.size() * 2, -1);
    const size_t mask = byText_.size() - 1;
    for (size_t id = 1; id < views_.size(); ++id) {
      size_t i = std::hash<std::string_view>()(views_[id]) & mask;
      while (byText_[i] >= 0)
        i = (i + 1) & mask;
      byText_[i] = static_cast<int32_t>(id);
    }
  }

  std::vector<AtomSlot> atoms_;
  size_t atomCount_ = 0;
  std::vector<int32_t> byText_;
  std::vector<std::string_view> views_;
  std::vector<QString> texts_;
};

// A row by its text numbers.
struct RowKey {
  int32_t name, type, font, fontType, encoding;
  uint32_t embeded;
  // Equal rows are the same font; a missing text equals the empty one.
  bool sameAs(const RowKey& o) const
  {
    const auto eq = [](int32_t a, int32_t b) { return std::max(a, 0) == std::max(b, 0); };
    return eq(name, o.name) && type == o.type && eq(font, o.font) && eq(fontType, o.fontType) &&
           eq(encoding, o.encoding) && embeded == o.embeded;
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
  const auto expected = static_cast<size_t>(std::max(count, 0));
  AtomTexts atoms(expected);
  const int32_t embedded = atoms.intern("Embedded");
  const int32_t embeddedSubset = atoms.intern("Embedded Subset");
  std::vector<RowKey> keys;
  keys.reserve(expected);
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
    keys.push_back(key);
  }
  if (!stopped) {
    // Sorted by name keeping the list's order among equal names, so that the
    // first of equal rows, which keeps its texts, leads its run of names.
    std::vector<int32_t> names(keys.size());
    std::transform(keys.begin(), keys.end(), names.begin(), [](const RowKey& k) { return k.name; });
    const std::vector<int32_t> rank = atoms.ranks(names);
    // Placed by rank, in the list's order within a rank.
    std::vector<size_t> start(rank.size() + 1, 0);
    for (const RowKey& key : keys)
      ++start[size_t(rank[size_t(std::max(key.name, 0))]) + 1];
    for (size_t r = 1; r < start.size(); ++r)
      start[r] += start[r - 1];
    std::vector<RowKey> byName(keys.size());
    for (const RowKey& key : keys)
      byName[start[size_t(rank[size_t(std::max(key.name, 0))])]++] = key;
    keys.swap(byName);
    items.reserve(keys.size());
    // Rows kept for the current name; few, as equal rows collapse.
    std::vector<RowKey> kept;
    for (const RowKey& key : keys) {
      if (!kept.empty() && std::max(key.name, 0) != std::max(kept.front().name, 0))
        kept.clear();
      if (std::any_of(kept.begin(), kept.end(), [&key](const RowKey& k) { return k.sameAs(key); }))
        continue;
      kept.push_back(key);
      YDocFontTreeItem& item = items.emplace_back();
      item.name = atoms.text(key.name);
      item.type = atoms.text(key.type);
      item.currentFontName = atoms.text(key.font);
      item.currentFontType = atoms.text(key.fontType);
      item.encoding = atoms.text(key.encoding);
      item.embeded = key.embeded;
    }
  }
  HANDLER
  items.clear();
  END_HANDLER
  DUfree(refs);
  if (stopped)
    return std::nullopt;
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
  std::optional<std::vector<YDocFontTreeItem>> items = YDocCollectFonts(doc_, stop_);
  DUExceptionMgrRelease(nullptr);
  finished_.store(true);
  // Rows are posted in order, a batch per call, and dropped on arrival once
  // stopped; the thread never waits for the main thread.
  const std::weak_ptr<YDocFontsGathering> weak = weak_;
  const bool anyRow = items && !items->empty();
  if (anyRow) {
    const auto rows = std::make_shared<const std::vector<YDocFontTreeItem>>(std::move(*items));
    const size_t count = rows->size();
    constexpr size_t kBatch = 32;
    for (size_t first = 0; first < count; first += kBatch)
      onMainThread([weak, rows, first, last = std::min(first + kBatch, count), count] {
        for (size_t k = first; k < last; ++k) {
          const auto self = weak.lock();
          if (!self || self->stop_.load())
            return;
          self->row_((*rows)[k], static_cast<int32_t>((k * 100 + 100) / count));
        }
      });
  }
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
