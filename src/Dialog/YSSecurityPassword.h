// Typed passwords in the form the standard security record holds them.
#pragma once

#include <folvane/types.h>

#include <cstddef>

class QString;

// A record password field's bytes, zero-terminated, wiped when it goes.
class YSPasswordBytes {
public:
  YSPasswordBytes() = default;
  ~YSPasswordBytes();
  YSPasswordBytes(const YSPasswordBytes&) = delete;
  YSPasswordBytes& operator=(const YSPasswordBytes&) = delete;

  // Keeps at most 255 bytes.
  void assign(const char* bytes, size_t length);
  const char* data() const { return bytes_; }
  size_t size() const { return length_; }
  bool empty() const { return length_ == 0; }
  bool operator==(const YSPasswordBytes& other) const;

private:
  char bytes_[DD_STD_SECURITY_PASSWORD_SIZE] = {};
  size_t length_ = 0;
};

// Normalisation form KC; at levels 4 and 5 the first 127 characters.
QString YSPreparePassword(const QString& typed, int level);
// True when every character is one of the 74 that levels 0 to 3 allow.
bool YSPasswordIsRestricted(const QString& password);
// The record bytes of a prepared password: UTF-8 at levels 4 and 5, else the
// engine's best host encoding; cut to 255 bytes (UTF-8 at a character
// boundary). False when the engine could not encode it.
bool YSPasswordToRecordBytes(const QString& prepared, int level, YSPasswordBytes* out);
// Copies the bytes into a 256-byte record field, zeroing it first.
void YSCopyPasswordField(char (&field)[DD_STD_SECURITY_PASSWORD_SIZE],
                         const YSPasswordBytes& bytes);
// Overwrites the text's characters where it is the only owner of them.
void YSWipeString(QString& text);
