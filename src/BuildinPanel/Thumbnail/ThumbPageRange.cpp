/*
 * Finds the pages a command applies to and writes them as 1-based range text. ParseFromSelection
 * takes the organiser's pages, falls back to the thumbnail selection, and hands the list it got to
 * ParseFromThumbSelection, which emits the runs through appendRun. Nothing is kept between calls.
 */
#include "BuildinPanel/Thumbnail/ThumbPageRange.h"

#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVSelectionDoc.h"

#include <folvane/du.h>

#include <QStringList>

#include <algorithm>

namespace {

void appendRun(QString& text, int32_t first, int32_t last, bool closed)
{
  text += first == last ? QString::number(first + 1)
                        : QStringLiteral("%1-%2").arg(first + 1).arg(last + 1);
  if (closed)
    text += QLatin1Char(',');
}

} // namespace

YSThumbSelectionData* GetThumbSelection(DVDoc doc)
{
  // The selection data is untyped, so its type must be checked before the cast below.
  if (!doc || DVDocGetSelectionType(doc) != DUAtomFromString("Thumbnail"))
    return nullptr;
  return static_cast<YSThumbSelectionData*>(DVDocGetSelection(doc));
}

QString ParseFromThumbSelection(const std::vector<int32_t>* pages)
{
  if (!pages || pages->empty())
    return QStringLiteral("1");
  QString text;
  int32_t first = pages->front();
  int32_t last = first;
  // A run closes when the next number is not last + 1, so order and duplicates are kept: [4,5,2,2]
  // gives 5-6,3,3.
  for (std::size_t i = 1; i < pages->size(); ++i) {
    const int32_t page = (*pages)[i];
    if (page == last + 1) {
      last = page;
      continue;
    }
    appendRun(text, first, last, true);
    first = last = page;
  }
  appendRun(text, first, last, false);
  return text.isEmpty() ? QStringLiteral("1") : text;
}

std::vector<int32_t> GetOrganizerSelection(DVDoc doc)
{
  std::vector<int32_t> pages;
  if (DVPageView view = doc ? DVDocGetPageView(doc) : nullptr) {
    // Without a buffer the call answers the count; the second call fills the array, and its
    // answer, clamped to 0..n, trims it.
    const int32_t n = DVPageViewGetSelectedPages(view, nullptr, 0);
    if (n > 0) {
      pages.resize(static_cast<std::size_t>(n));
      pages.resize(static_cast<std::size_t>(
          std::clamp(DVPageViewGetSelectedPages(view, pages.data(), n), 0, n)));
    }
  }
  return pages;
}

QString ParseFromSelection(DVDoc doc, int32_t pageCount, int32_t* first, int32_t* last,
                           int32_t* count)
{
  std::vector<int32_t> pages = GetOrganizerSelection(doc);
  if (pages.empty()) {
    if (const YSThumbSelectionData* selection = GetThumbSelection(doc))
      pages = *selection;
  }
  if (pages.empty()) {
    if (first)
      *first = 0;
    if (last)
      *last = pageCount - 1;
    if (count)
      *count = 0;
    return QStringLiteral("1");
  }
  // Front and back are the lowest and highest page only when the list is ascending.
  if (first)
    *first = pages.front();
  if (last)
    *last = pages.back();
  if (count)
    *count = static_cast<int32_t>(pages.size());
  return ParseFromThumbSelection(&pages);
}
