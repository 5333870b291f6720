/*
 * Appends time-stamped lines to a file that stays open. Log formats its message and hands it to
 * LogStr, which writes stamp, text and line end under one lock, so lines from several threads do
 * not mix.
 */
#include "Update/UpdateUtil/YUpdateLog.h"

#include <cstdarg>
#include <ctime>

YUpdateLog::~YUpdateLog()
{
  if (file_)
    std::fclose(file_);
}

YUpdateLog& YUpdateLog::Instance()
{
  // Deliberately leaked: lines may still come from completions at exit.
  static YUpdateLog* log = new YUpdateLog;
  return *log;
}

void YUpdateLog::Init(const QString& path)
{
  std::lock_guard lock(mutex_);
  path_ = path;
  if (!path_.isEmpty())
    OpenLocked();
}

QString YUpdateLog::Path() const
{
  std::lock_guard lock(mutex_);
  return path_;
}

// The caller must hold mutex_. LogStr calls this for each line, so a failed open is tried again
// with the next one.
bool YUpdateLog::OpenLocked()
{
  if (file_)
    return true;
  if (path_.isEmpty())
    return false;
  const QByteArray name = path_.toLocal8Bit();
  file_ = std::fopen(name.constData(), "a+");
  if (!file_)
    file_ = std::fopen(name.constData(), "w+");
  return file_ != nullptr;
}

void YUpdateLog::Log(const char* format, ...)
{
  char message[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  // Called without the lock, since LogStr takes the non-recursive mutex itself.
  LogStr(message);
}

void YUpdateLog::LogStr(const char* text)
{
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S ", &local);

  std::lock_guard lock(mutex_);
  if (!OpenLocked())
    return;
  std::fputs(stamp, file_);
  std::fputs(text ? text : "", file_);
  std::fputc('\r', file_);
  std::fflush(file_);
}
