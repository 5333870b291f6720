// The way to a document carried inside other documents: the outermost
// container file and one step per level, outermost first. Plain values:
// copying a target copies its steps.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

// One step from a document to one of its attachments.
struct YSAttachPosInfo {
  // 0 or more: an annotation on this zero-based page.
  int32_t pageNum = -1;
  // With a page: the annotation's index among all of the page's annotations.
  int32_t annotIndex = -1;
  // Without a page: the raw EmbeddedFiles name-tree key, no terminator.
  QByteArray key;
};

struct YSAttachTarget {
  QString strPathContainerDoc;
  std::vector<YSAttachPosInfo> posAry;

  // A document opened from a plain file has no steps.
  bool isAttached() const { return !posAry.empty(); }
};

// Both exist and name the same attachment: keys for document-level files
// (the second's page is not looked at), page and index for annotations.
bool AttachPosEqual(const YSAttachPosInfo* a, const YSAttachPosInfo* b);
