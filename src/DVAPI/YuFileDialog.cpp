/*
 * Builds the engine's dialog record from plain strings, runs the open or save dialog and takes the
 * record apart again. PrepareDialogParams parses the filter and allocates three linked blocks:
 * filter records, file descriptions and the pointer list that the dialog reads. Clean-up has a
 * fixed order. ReleaseOpenSaveDialogParams goes first, because it reaches the description texts
 * through the filter list, and FreeDialogFilters then frees the blocks themselves.
 */
#include "DVAPI/YuFileDialog.h"

#include "Common/EngineFrame.h"
#include "Common/StringConv.h"
#include "DVAPI/DVAppDialogs.h"

#include <folvane/du.h>

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kExtensionField = sizeof(_t_DVFileDescRec::extension);

struct FilterPairs {
  QStringList descriptions;
  QStringList extensions;
};

// Alternates between waiting for a description and waiting for an extension. An empty token is
// kept as a description but skipped as an extension, so "Text||txt" still pairs "Text" with "txt".
// With "Text|txt|" the empty last token ends the loop and adds no stray description.
FilterPairs parseFilter(const QString& filter)
{
  FilterPairs pairs;
  if (filter.isEmpty())
    return pairs;
  const QStringList tokens = filter.split(QLatin1Char('|'));
  bool expectDescription = true;
  for (qsizetype i = 0; i < tokens.size(); ++i) {
    const QString& token = tokens[i];
    // The text after the last bar counts only when there is some.
    if (i == tokens.size() - 1 && i > 0 && token.isEmpty())
      break;
    if (expectDescription) {
      pairs.descriptions.append(token);
      expectDescription = false;
    } else if (!token.isEmpty()) {
      pairs.extensions.append(token);
      expectDescription = true;
    }
  }
  return pairs;
}

void destroyText(DUText text)
{
  if (text)
    DUTextDestroy(text);
}

} // namespace

void PrepareDialogParams(const QString& filter, _t_DVOpenSaveDialogParams* params,
                         YuDialogFilters* blocks)
{
  const FilterPairs pairs = parseFilter(filter);
  QStringList descriptions;
  QList<QByteArray> extensions;
  // A last description without an extension has no partner and is left out.
  const qsizetype count = std::min(pairs.descriptions.size(), pairs.extensions.size());
  for (qsizetype i = 0; i < count; ++i) {
    const QByteArray extension = pairs.extensions[i].toUtf8();
    // The length is counted in UTF-8 bytes, and one byte of the field must stay free for the
    // terminating zero. Description and extension are skipped together, which keeps the two lists
    // aligned.
    if (size_t(extension.size()) >= kExtensionField)
      continue;
    descriptions.append(pairs.descriptions[i]);
    extensions.append(extension);
  }
  params->fileFilters = nullptr;
  params->numFileFilters = 0;
  if (extensions.isEmpty())
    return;

  const size_t n = size_t(extensions.size());
  auto* records = static_cast<_t_DVFileFilterRec*>(DUmalloc(n * sizeof(_t_DVFileFilterRec)));
  auto* descs = static_cast<_t_DVFileDescRec*>(DUmalloc(n * sizeof(_t_DVFileDescRec)));
  auto* list = static_cast<_t_DVFileFilterRec**>(DUmalloc(n * sizeof(_t_DVFileFilterRec*)));
  // Handed over before the null check, so that FreeDialogFilters can give back whichever blocks
  // were allocated when another one failed.
  blocks->records = records;
  blocks->descriptions = descs;
  blocks->list = list;
  if (!records || !descs || !list)
    return;
  // The zeroing supplies the terminator of each extension, since the copy below takes only the
  // characters.
  std::memset(records, 0, n * sizeof(_t_DVFileFilterRec));
  std::memset(descs, 0, n * sizeof(_t_DVFileDescRec));
  for (size_t i = 0; i < n; ++i) {
    const QString& description = descriptions[qsizetype(i)];
    records[i].filterDescription = description.isEmpty() ? nullptr : ASTextFromString(description);
    records[i].fileDescs = &descs[i];
    records[i].numFileDescs = 1;
    std::memcpy(descs[i].extension, extensions[qsizetype(i)].constData(),
                size_t(extensions[qsizetype(i)].size()));
    list[i] = &records[i];
  }
  // Set only once the records are complete. If an allocation failed, the record still says that
  // there are no filters.
  params->fileFilters = list;
  params->numFileFilters = uint16_t(n);
}

void FreeDialogFilters(YuDialogFilters* blocks)
{
  DUfree(blocks->records);
  DUfree(blocks->descriptions);
  DUfree(blocks->list);
  *blocks = {};
}

DUBool YuOpenFileDialog(const QString& filter, const QString& title, DUPathName** pathNames,
                        uint16_t* count, uint32_t flags)
{
  _t_DVOpenSaveDialogParams params{};
  YuDialogFilters blocks;
  DUBool chosen = 0;
  // The blocks and the answer live outside the frame: the filter memory is freed after it ends,
  // and the answer stays 0 if the dialog was never reached.
  CallInEngineFrame([&] {
    params.size = sizeof(params);
    params.flags = flags;
    // A null title leaves the record's title unset; an empty one that is not null is still passed
    // on.
    if (!title.isNull())
      params.windowTitle = ASTextFromString(title);
    PrepareDialogParams(filter, &params, &blocks);
    DUFileSys fileSys = nullptr;
    chosen = HFT_AVAppOpenDialog(&params, &fileSys, pathNames, count, nullptr);
    ReleaseOpenSaveDialogParams(&params);
  });
  FreeDialogFilters(&blocks);
  return chosen;
}

DUBool YuSaveFileDialog(const QString& filter, const QString& title, const QString& initialPath,
                        DUPathName* pathName, uint32_t flags, int16_t* filterIndex)
{
  _t_DVOpenSaveDialogParams params{};
  YuDialogFilters blocks;
  DUBool chosen = 0;
  CallInEngineFrame([&] {
    params.size = sizeof(params);
    params.flags = flags;
    if (!title.isNull())
      params.windowTitle = ASTextFromString(title);
    // "/docs/a.pdf" has its last slash at 5 and gives the folder "/docs" and the name "a.pdf". For
    // "/a.pdf" the slash is at 0, and the minimum length of 1 keeps "/" as the folder. A bare
    // "a.pdf" gives -1: no folder is set and the whole string is the name.
    if (!initialPath.isEmpty()) {
      const qsizetype slash = initialPath.lastIndexOf(QLatin1Char('/'));
      if (slash >= 0)
        params.initialPath = ASPathNameFromString(initialPath.left(std::max<qsizetype>(slash, 1)));
      params.initialFileName = ASTextFromString(initialPath.mid(slash + 1));
    }
    PrepareDialogParams(filter, &params, &blocks);
    DUFileSys fileSys = nullptr;
    chosen = HFT_AVAppSaveDialog(&params, &fileSys, pathName, filterIndex);
    ReleaseOpenSaveDialogParams(&params);
  });
  FreeDialogFilters(&blocks);
  return chosen;
}

// Must run while the filter blocks still exist, as the loop reads them. Null texts are skipped, so
// a partly filled record may be passed. The pointers are not cleared, so a record may be released
// only once.
void ReleaseOpenSaveDialogParams(_t_DVOpenSaveDialogParams* params)
{
  if (!params)
    return;
  CallInEngineFrame([&] {
    destroyText(params->windowTitle);
    destroyText(params->actionButtonTitle);
    destroyText(params->fourthText);
    if (params->initialPath)
      DUFileSysReleasePath(DUGetDefaultFileSys(), params->initialPath);
    destroyText(params->initialFileName);
    for (uint16_t i = 0; params->fileFilters && i < params->numFileFilters; ++i) {
      if (params->fileFilters[i])
        destroyText(params->fileFilters[i]->filterDescription);
    }
  });
}
