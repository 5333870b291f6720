/*
 * Maps between list rows and signed-in accounts, whose rows start at 2, after the first entry and
 * the section header.
 */
#include "UIStartView/YEntryRows.h"

namespace YEntryRows {

int count(int accounts)
{
  return accounts > 0 ? accounts + 3 : 2;
}

int typeFromRow(int row, int accounts)
{
  // As unsigned, -1 exceeds every account row and ends up as AddLocationEntry.
  const unsigned r = static_cast<unsigned>(row);
  if (r == 0)
    return FirstEntry;
  if (r == 1)
    return accounts > 0 ? SectionEntry : AddLocationEntry;
  // With 3 accounts, rows 2 to 4 are accounts and row 5 is Add location.
  return r < unsigned(accounts + 2) ? CloudDriveEntry : AddLocationEntry;
}

CloudDriveClientPtr clientFromRow(const QList<CloudDriveClientPtr>& clients, int row)
{
  const int accounts = static_cast<int>(clients.size());
  if (row < 2 || typeFromRow(row, accounts) != CloudDriveEntry)
    return nullptr;
  return clients.value(row - 2);
}

int rowFromClient(const QList<CloudDriveClientPtr>& clients, const CloudDriveClient* client)
{
  for (int i = 0; i < clients.size(); ++i)
    if (clients[i].get() == client)
      return i + 2;
  return -1;
}

} // namespace YEntryRows
