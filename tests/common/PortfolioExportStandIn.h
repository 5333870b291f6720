// Stands in for the member export start-up installs: a member's content
// written to a fresh private file, for suites and benchmarks that run
// without the attachment feature.
#pragma once

#include "Common/YuTempPath.h"
#include "Package/CAttachItem.h"

#include <folvane/dab.h>
#include <folvane/du.h>

#include <QFile>
#include <QString>

#include <string>

namespace tessarin::test {

inline std::string exportMemberContent(YSDoc*, const CAttachItem& item)
{
  std::string bytes;
  const DabObj stream = DabDictGet(DabDictGet(item.GetFilespecCosObject(), DUAtomFromString("EF")),
                                   DUAtomFromString("F"));
  DUStm stm = DabStreamOpenStm(stream, DAB_STM_DECODED);
  char chunk[16384];
  for (size_t got; (got = DUStmRead(chunk, 1, sizeof chunk, stm)) > 0;)
    bytes.append(chunk, got);
  DUStmClose(stm);
  const QString path = YuGetTempFilePath(QString::fromStdString(item.GetFilename()));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return {};
  file.write(bytes.data(), qint64(bytes.size()));
  return path.toStdString();
}

} // namespace tessarin::test
