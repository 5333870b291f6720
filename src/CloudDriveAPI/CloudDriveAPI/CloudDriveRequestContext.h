// One running request of an account client: kept in its client's list of
// requests until it has answered, which it does exactly once, on the main
// thread, after any progress and never inside the call that started it.
#pragma once

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveClient.h"

#include <QList>

#include <memory>

class CloudDriveRequestContext : public std::enable_shared_from_this<CloudDriveRequestContext> {
public:
  using List = QList<std::shared_ptr<CloudDriveRequestContext>>;

  explicit CloudDriveRequestContext(std::weak_ptr<List> list) : list_(std::move(list)) {}
  virtual ~CloudDriveRequestContext() = default;

  // Adds the context to its client's list and starts it.
  static void run(const std::shared_ptr<CloudDriveRequestContext>& context);

  // Reports only forward steps, and nothing once answered.
  void callProgress(qint64 sinceLast, qint64 soFar, qint64 total);
  // Answers once, with the result or, after a failure, with the error only.
  void callResponse();

  CloudDriveErrorPtr error;
  CloudDriveClient::Progress progress;
  qint64 bytesProcessed = 0;

protected:
  virtual void start() = 0;
  virtual void deliver() = 0;

private:
  std::weak_ptr<List> list_;
  bool answered_ = false;
};

// A context answering Result through its response.
template <typename Result, typename Base> class CloudDriveResultContext : public Base {
public:
  using Base::Base;
  Result result{};
  std::function<void(Result, CloudDriveErrorPtr)> response;

protected:
  void deliver() override
  {
    auto call = std::exchange(response, nullptr);
    if (call)
      call(this->error ? Result{} : result, this->error);
  }
};
