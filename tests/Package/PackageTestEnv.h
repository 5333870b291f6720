// The engine started once per process and a fresh empty document per test.
#pragma once

#include "common/PortfolioFixture.h"

#include <folvane/folvane.h>

#include <gtest/gtest.h>

#include <memory>

namespace tessarin::test {

class PortfolioTest : public testing::Test {
protected:
  void SetUp() override
  {
    doc_ = DDDocCreate();
    ASSERT_TRUE(doc_);
    fixture_ = std::make_unique<PortfolioFixture>(doc_);
  }
  void TearDown() override
  {
    fixture_.reset();
    DDDocClose(doc_);
  }
  PortfolioFixture& fx() { return *fixture_; }
  DDDoc doc() const { return doc_; }

private:
  DDDoc doc_ = nullptr;
  std::unique_ptr<PortfolioFixture> fixture_;
};

} // namespace tessarin::test
