// The document progress window over one adding or saving command: the
// number of files to visit, then one step per file with its name, so that a
// long command does not look hung.
#pragma once

#include <folvane/types.h>

#include <QString>

#include <cstdint>

class PortfolioProgress {
public:
  // Begins the operation.
  explicit PortfolioProgress(int32_t duration);
  // Ends it.
  ~PortfolioProgress();
  PortfolioProgress(const PortfolioProgress&) = delete;
  PortfolioProgress& operator=(const PortfolioProgress&) = delete;

  void step(const QString& name);
  int32_t count() const { return count_; }

private:
  const _t_ProgressMonitor* monitor_ = nullptr;
  void* clientData_ = nullptr;
  int32_t count_ = 0;
};
