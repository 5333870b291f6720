// The rows of an entry list with signed-in accounts (the start screen's and
// the save-as sheet's): a first entry, then, when there are accounts, a
// section header and one row per account, then Add location.
#pragma once

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveClient.h"

#include <QList>

namespace YEntryRows {

// Entry types; a type is also the index of the page it shows.
enum Type { FirstEntry = 0, CloudDriveEntry = 1, AddLocationEntry = 2, SectionEntry = 3 };

int count(int accounts);
// A negative row (none selected) counts as a very large one.
int typeFromRow(int row, int accounts);
// Null unless the row is an account's.
CloudDriveClientPtr clientFromRow(const QList<CloudDriveClientPtr>& clients, int row);
// -1 when the client is not listed.
int rowFromClient(const QList<CloudDriveClientPtr>& clients, const CloudDriveClient* client);

} // namespace YEntryRows
