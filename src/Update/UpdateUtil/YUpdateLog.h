// The update log "Update.log": one line per event, "time message\r", appended
// and flushed at once. Safe to write from the main thread and from request
// completions at the same time.
#pragma once

#include <QString>

#include <cstdio>
#include <mutex>

class YUpdateLog {
public:
  YUpdateLog() = default;
  ~YUpdateLog();
  YUpdateLog(const YUpdateLog&) = delete;
  YUpdateLog& operator=(const YUpdateLog&) = delete;

  // The process's log, made on first use and never destroyed.
  static YUpdateLog& Instance();

  // Keeps the path and, when it is not empty, opens the file.
  void Init(const QString& path);
  // printf-style; the message is cut at 1,023 bytes.
  void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void LogStr(const char* text);
  QString Path() const;

private:
  bool OpenLocked();

  mutable std::mutex mutex_;
  std::FILE* file_ = nullptr;
  QString path_;
};
