// One cloud request's answer in a test: what came and how many times.
#pragma once

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveError.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace tessarin::test {

template <typename Result> struct CloudAnswer {
  int count = 0;
  Result result{};
  CloudDriveErrorPtr error;

  auto callback()
  {
    return [this](Result r, CloudDriveErrorPtr e) {
      ++count;
      result = r;
      error = e;
    };
  }
  // Runs the event loop until the answer came (bounded); an answer given
  // twice would arrive by the end.
  void wait()
  {
    QElapsedTimer timer;
    timer.start();
    while (count == 0 && timer.elapsed() < 20000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
    ASSERT_EQ(count, 1);
  }
};

} // namespace tessarin::test
