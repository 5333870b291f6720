#include "DocInfo/YDocFontsGathering.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <thread>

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

QString atomText(DUAtom atom, bool* found = nullptr)
{
  const char* bytes = atom == DUAtom(-1) ? nullptr : DUAtomGetString(atom);
  if (found)
    *found = bytes != nullptr;
  return bytes ? QString::fromUtf8(bytes) : QString();
}

// Runs on the main thread through the application object, which outlives
// every gathering.
template <class F> void onMainThread(F&& call)
{
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::forward<F>(call),
                            Qt::QueuedConnection);
}

} // namespace

bool CheckFontInDR(DDDoc doc, DDFont font)
{
  bool found = false;
  DURING
  const DabObj root = DabDocGetRoot(DDDocGetDabDoc(doc));
  const DabObj form = DabDictGet(root, DUAtomFromString("AcroForm"));
  const DabObj dr = DabDictGet(form, DUAtomFromString("DR"));
  const DabObj fonts = DabDictGet(dr, DUAtomFromString("Font"));
  const int32_t id = DabObjGetID(DDFontGetDabObj(font));
  const int32_t length = DabDictLength(fonts);
  for (int32_t i = 0; i < length && !found; ++i)
    found = DabObjGetID(DabDictGetValueObj(fonts, i)) == id;
  HANDLER
  found = false;
  END_HANDLER
  return found;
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
  for (int32_t i = 0; i < count && refs; ++i) {
    if (stop.load()) {
      stopped = true;
      break;
    }
    const _t_DDFontRef& ref = refs[i];
    YDocFontTreeItem item;
    const QString fullName = atomText(ref.name);
    const qsizetype plus = fullName.indexOf(u'+');
    item.name = plus < 0 ? fullName : fullName.mid(plus + 1);
    bool hasType = false;
    item.type = atomText(ref.type, &hasType);
    if (!hasType)
      continue;
    DUAtom actual = ref.actualFont;
    DUAtom actualType = ref.actualType;
    // A font without a stand-in is its own actual font.
    if (actual == DUAtom(-1)) {
      actual = ref.name;
      actualType = ref.type;
    }
    if (actual != DUAtom(-1)) {
      const QString actualName = atomText(actual);
      if (actualName == QLatin1String("Embedded")) {
        item.embeded = YDocFontTreeItem::kEmbedded;
      } else if (actualName == QLatin1String("Embedded Subset")) {
        item.embeded = CheckFontInDR(doc, ref.font) ? YDocFontTreeItem::kEmbedded
                                                    : YDocFontTreeItem::kEmbeddedSubset;
      } else {
        item.currentFontName = actualName;
        item.currentFontType = atomText(actualType);
      }
    }
    item.encoding = atomText(ref.encoding);
    if (std::none_of(items.begin(), items.end(),
                     [&](const YDocFontTreeItem& other) { return other.equal(item); }))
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
