// Service dates: RFC 3339 texts read as UTC, with a quick road for the
// plain "YYYY-MM-DDTHH:MM:SS[.fff]Z" form every listing entry carries.
#pragma once

#include <QDateTime>
#include <QString>

namespace CloudDriveDates {

// Invalid when the text is no date.
QDateTime fromRfc3339(const QString& text);

} // namespace CloudDriveDates
