// File, address, time and digest helpers of the update plug-in.
#pragma once

#include <QString>
#include <QtGlobal>

#include <initializer_list>

class QCryptographicHash;

class YTools {
public:
  // Byte-wise; 0 when equal (case counts).
  static int CompareLanguage(const QString& a, const QString& b);
  static bool IsFileExists(const QString& path);
  static bool IsDirectoryExists(const QString& path);
  // A regular file itself, not a link to one.
  static bool IsRegularFile(const QString& path);
  // Makes the folder and every missing parent.
  static bool CreateDirectory(const QString& path);
  // Removes a regular file or a link (never its target); folders and other
  // entries stay. Failures are ignored.
  static void DeleteFile(const QString& path);
  // base + "/" + name with exactly one separator; an empty base gives "".
  static QString JoinUrl(const QString& base, const QString& name);
  // Seconds since the epoch as local "%Y-%m-%d %H:%M:%S", and back (0 unless 19 characters).
  static QString UTC2String(qint64 time);
  static qint64 String2UTC(const QString& text);
  // MD5 of the file as 32 upper-case hexadecimal digits; false (digest untouched)
  // when the file cannot be read.
  static bool CalcFileHash(const QString& path, QString& digest);
  // Streams the file once through every hash in blocks of blockSize bytes.
  static bool HashFile(const QString& path, qint64 blockSize,
                       std::initializer_list<QCryptographicHash*> hashes);
};
