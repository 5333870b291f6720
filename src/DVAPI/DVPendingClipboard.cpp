/*
 * Keeps one pending set of clipboard formats in a shared slot, which begin fills, callers add to
 * and end empties.
 */
#include "DVAPI/DVPendingClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <memory>

namespace {
std::unique_ptr<QMimeData> gPending;
}

QMimeData* DVPendingClipboard()
{
  return gPending.get();
}

QMimeData* DVBeginPendingClipboard()
{
  gPending = std::make_unique<QMimeData>();
  return gPending.get();
}

void DVEndPendingClipboard(bool commit)
{
  // The move empties the slot whether or not the set is committed; release() then passes ownership
  // to the clipboard.
  std::unique_ptr<QMimeData> data = std::move(gPending);
  if (commit && data)
    QGuiApplication::clipboard()->setMimeData(data.release());
}
