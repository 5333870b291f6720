/*
 * Collects text for reading aloud, either from a page's word list or from the chain of text
 * selections, with the engine calls made inside engine frames. Both paths end by turning line ends
 * into spaces.
 */
#include "ReadOutLoud/ReadOutLoudText.h"

#include "Common/EngineFrame.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVSelectionDoc.h"
#include "Notification/YuDocHelpers.h"

#include <folvane/dd.h>
#include <folvane/du.h>

namespace {

void lineEndsToSpaces(QString& text)
{
  // One character replaces one, so the text keeps its length and positions in it stay valid.
  text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
}

} // namespace

QString ReadOutLoudPageText(DVDoc doc, int32_t page)
{
  DDDoc pd = doc ? DVDocGetDDDoc(doc) : nullptr;
  DDWordFinder finder = doc ? DVDocGetWordFinder(doc) : nullptr;
  if (!pd || page < 0 || !finder)
    return {};
  QString text;
  bool acquired = false;
  CallInEngineFrame([&] {
    int32_t count = 0;
    DDWordFinderAcquireVisibleWordList(finder, page, nullptr, nullptr, nullptr, nullptr, &count);
    acquired = true;
    if (count <= 0)
      return;
    DDPage p = DDDocAcquirePage(pd, page);
    DDTextSelect selection = nullptr;
    try {
      // The range runs over the whole word list, from word 0 to count.
      const _t_DDTextRange all{0, count, 0, 0};
      selection = DDTextSelectCreateRanges(p, &all, 1);
      // The finder's list of this page is current: the page is read once.
      text = YuGetPDTextSelectString(finder, count, selection);
    } catch (...) {
      // A failed read gives no partial text, and the selection and page are still released below.
      text.clear();
    }
    if (selection)
      DDTextSelectDestroy(selection);
    DDPageRelease(p);
  });
  // The word list is released in a frame of its own, also after the early return for a page
  // without words.
  if (acquired)
    CallInEngineFrame([&] { DDWordFinderReleaseWordList(finder, page); });
  lineEndsToSpaces(text);
  return text;
}

QString ReadOutLoudSelectionText(DVDoc doc)
{
  if (!doc || DVDocGetSelectionType(doc) != DUAtomFromString("Text"))
    return {};
  QString text;
  auto* first = static_cast<DDTextSelect>(DVDocGetSelection(doc));
  CallInEngineFrame([&] {
    for (DDTextSelect s = first; s; s = DDTextSelectGetNext(s))
      text += YuGetPDTextSelectString(doc, s);
  });
  text = text.trimmed();
  // Pairs go first, so that "a\r\nb" gets one space and not two.
  text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  lineEndsToSpaces(text);
  return text;
}
