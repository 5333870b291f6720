// The cells of one sheet, handed to the preview: a fixed-size array of
// 0-based pages, -1 for an empty cell.
#pragma once

#include <cstdint>
#include <memory>

class SheetPagesData {
public:
  SheetPagesData() = default;
  explicit SheetPagesData(int32_t size) { Initialize(size); }

  // Frees any previous array and makes size cells, all -1.
  void Initialize(int32_t size);
  void Free();

  int32_t size() const { return size_; }
  // Indexing outside 0 .. size() - 1 stops the program.
  int32_t& operator[](int32_t index);
  int32_t operator[](int32_t index) const;

private:
  int32_t size_ = 0;
  std::unique_ptr<int32_t[]> cells_;
};
