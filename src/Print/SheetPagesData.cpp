/*
 * Holds the page number of each cell on a sheet in an owned array, with a bounds check on each
 * access.
 */
#include "Print/SheetPagesData.h"

#include "Print/PrintCheck.h"

#include <algorithm>

void SheetPagesData::Initialize(int32_t size)
{
  PrintCheck(size >= 0, "a negative cell count");
  Free();
  if (size == 0)
    return;
  cells_ = std::make_unique<int32_t[]>(size_t(size));
  // A new array holds zeros, and 0 would mean the first page.
  std::fill_n(cells_.get(), size, -1);
  size_ = size;
}

void SheetPagesData::Free()
{
  cells_.reset();
  size_ = 0;
}

int32_t& SheetPagesData::operator[](int32_t index)
{
  PrintCheck(index >= 0 && index < size_, "cell index outside the sheet");
  return cells_[size_t(index)];
}

int32_t SheetPagesData::operator[](int32_t index) const
{
  PrintCheck(index >= 0 && index < size_, "cell index outside the sheet");
  return cells_[size_t(index)];
}
