// The file-size and date texts of the start screen's lists, and where the user's
// files go by default.
#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>

class YFileListUtils {
public:
  // "1023B", "1.0KB", "1023.5KB", "1.0MB", "5.0GB": the unit changes at
  // 1,023.5 of the smaller one, so no size shows as 1024.0 of a unit.
  static QString formatFileSize(uint64_t bytes);
  // The date with an abbreviated month name and no weekday ("Jan 5, 2024"
  // in English): the locale's long form without its weekday, month short.
  static QString mediumDateString(const QDate& date, const QLocale& locale = QLocale());
  // The user's documents folder, made when missing; empty when none.
  static QString documentsFolder();
  // fileName as one component inside it; empty when there is no folder.
  static QString documentsFilePath(const QString& fileName);
};
