// Move-only owners of engine text and path values: the value is released
// when the owner goes, also when an engine call raises in between, so no
// caller writes "release, then rethrow" by hand. The release runs inside
// its own engine frame and never raises.
#pragma once

#include <folvane/types.h>

class DUOwnedText {
public:
  DUOwnedText() = default;
  // Takes over text (may be null).
  explicit DUOwnedText(DUText text) : text_(text) {}
  DUOwnedText(DUOwnedText&& other) noexcept : text_(other.release()) {}
  DUOwnedText& operator=(DUOwnedText&& other) noexcept
  {
    reset(other.release());
    return *this;
  }
  DUOwnedText(const DUOwnedText&) = delete;
  DUOwnedText& operator=(const DUOwnedText&) = delete;
  ~DUOwnedText() { reset(); }

  // Borrowed while the owner holds it.
  DUText get() const { return text_; }
  explicit operator bool() const { return text_ != nullptr; }
  // Gives the text back to the caller, who releases it.
  DUText release()
  {
    DUText text = text_;
    text_ = nullptr;
    return text;
  }
  void reset(DUText text = nullptr);

private:
  DUText text_ = nullptr;
};

class DUOwnedPath {
public:
  DUOwnedPath() = default;
  // Takes over path (may be null) of fileSys (null: the default one).
  explicit DUOwnedPath(DUPathName path, DUFileSys fileSys = nullptr)
      : path_(path), fileSys_(fileSys)
  {}
  DUOwnedPath(DUOwnedPath&& other) noexcept : path_(other.path_), fileSys_(other.fileSys_)
  {
    other.path_ = nullptr;
  }
  DUOwnedPath& operator=(DUOwnedPath&& other) noexcept
  {
    if (this != &other) {
      reset();
      path_ = other.path_;
      fileSys_ = other.fileSys_;
      other.path_ = nullptr;
    }
    return *this;
  }
  DUOwnedPath(const DUOwnedPath&) = delete;
  DUOwnedPath& operator=(const DUOwnedPath&) = delete;
  ~DUOwnedPath() { reset(); }

  // Borrowed while the owner holds it.
  DUPathName get() const { return path_; }
  DUFileSys fileSys() const { return fileSys_; }
  explicit operator bool() const { return path_ != nullptr; }
  // Releases the held path and takes over another.
  void reset(DUPathName path = nullptr, DUFileSys fileSys = nullptr);

private:
  DUPathName path_ = nullptr;
  DUFileSys fileSys_ = nullptr;
};

// A password or other authorisation data handed out by the engine or
// passed to it (owned: DDDocAuthDataRelease), wiped and freed when the
// owner goes.
class DUOwnedAuthData {
public:
  DUOwnedAuthData(DDDoc doc, void* data) : doc_(doc), data_(data) {}
  DUOwnedAuthData(const DUOwnedAuthData&) = delete;
  DUOwnedAuthData& operator=(const DUOwnedAuthData&) = delete;
  ~DUOwnedAuthData();

  void* get() const { return data_; }

private:
  DDDoc doc_;
  void* data_;
};
