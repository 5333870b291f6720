#include "DocInfo/YDocFontsGathering.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>

#include <QCoreApplication>
#include <QHashFunctions>
#include <QMetaObject>

#include <algorithm>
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

// Atom texts, read once each: a document's fonts share few types and
// encodings.
class AtomTexts {
public:
  // Null when the engine has no text for the atom.
  const QString& text(DUAtom atom)
  {
    const auto it = texts_.find(atom);
    if (it != texts_.end())
      return it->second;
    const char* bytes = atom == static_cast<DUAtom>(-1) ? nullptr : DUAtomGetString(atom);
    QString value = bytes ? QString::fromUtf8(bytes) : QString();
    if (bytes && value.isNull())
      value = QLatin1String("");
    return texts_.emplace(atom, std::move(value)).first->second;
  }

private:
  std::unordered_map<DUAtom, QString> texts_;
};

// Items are the same font when equal() says so.
struct ItemHash {
  size_t operator()(const YDocFontTreeItem& item) const
  {
    return qHashMulti(0, item.name, item.type, item.currentFontName, item.currentFontType,
                      item.encoding, item.embeded);
  }
};
struct ItemEqual {
  bool operator()(const YDocFontTreeItem& a, const YDocFontTreeItem& b) const { return a.equal(b); }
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
  std::unordered_set<YDocFontTreeItem, ItemHash, ItemEqual> seen;
  items.reserve(static_cast<size_t>(std::max(count, 0)));
  seen.reserve(static_cast<size_t>(std::max(count, 0)));
  std::optional<std::vector<int32_t>> formFonts;
  for (int32_t i = 0; i < count && refs; ++i) {
    if (stop.load()) {
      stopped = true;
      break;
    }
    const _t_DDFontRef& ref = refs[i];
    const QString& type = atoms.text(ref.type);
    if (type.isNull())
      continue;
    YDocFontTreeItem item;
    const QString& fullName = atoms.text(ref.name);
    const qsizetype plus = fullName.indexOf(u'+');
    item.name = plus < 0 ? fullName : fullName.mid(plus + 1);
    item.type = type;
    DUAtom actual = ref.actualFont;
    DUAtom actualType = ref.actualType;
    // A font without a stand-in is its own actual font.
    if (actual == static_cast<DUAtom>(-1)) {
      actual = ref.name;
      actualType = ref.type;
    }
    if (actual != static_cast<DUAtom>(-1)) {
      const QString& actualName = atoms.text(actual);
      if (actualName == QLatin1String("Embedded")) {
        // Wholly embedded, wherever it is used.
        item.embeded = YDocFontTreeItem::kEmbedded;
      } else if (actualName == QLatin1String("Embedded Subset")) {
        if (!formFonts)
          formFonts = drFontIds(doc);
        item.embeded = !formFonts->empty() && inIds(*formFonts, ref.font)
                           ? YDocFontTreeItem::kEmbedded
                           : YDocFontTreeItem::kEmbeddedSubset;
      } else {
        item.currentFontName = actualName;
        item.currentFontType = atoms.text(actualType);
      }
    }
    item.encoding = atoms.text(ref.encoding);
    if (seen.insert(item).second)
      items.push_back(std::move(item));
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
