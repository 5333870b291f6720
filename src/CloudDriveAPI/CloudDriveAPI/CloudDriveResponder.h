// Keeps a client request's promise: progress and then exactly one answer,
// all delivered on the main thread in the order they were given, whatever
// thread the client works on. Copies share one state.
#pragma once

#include <QCoreApplication>
#include <QMetaObject>

#include <atomic>
#include <functional>
#include <memory>

template <typename... Args> class CloudDriveResponder {
public:
  using Response = std::function<void(Args...)>;
  using Progress = std::function<void(qint64, qint64, qint64)>;

  explicit CloudDriveResponder(Response response, Progress progress = nullptr)
      : state_(std::make_shared<State>())
  {
    state_->response = std::move(response);
    state_->progress = std::move(progress);
  }

  // Ignored once answered.
  void progress(qint64 sinceLast, qint64 soFar, qint64 total) const
  {
    if (state_->answered || !state_->progress)
      return;
    post([state = state_, sinceLast, soFar, total] {
      if (!state->delivered && state->progress)
        state->progress(sinceLast, soFar, total);
    });
  }

  // The first call answers; false for every later one.
  bool answer(Args... args) const
  {
    if (state_->answered.exchange(true))
      return false;
    post([state = state_, args...] {
      state->delivered = true;
      if (state->response)
        state->response(args...);
      state->response = nullptr;
      state->progress = nullptr;
    });
    return true;
  }

  bool isAnswered() const { return state_->answered; }

private:
  struct State {
    Response response;
    Progress progress;
    std::atomic<bool> answered{false};
    bool delivered = false;
  };

  template <typename F> static void post(F&& call)
  {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::forward<F>(call),
                              Qt::QueuedConnection);
  }

  std::shared_ptr<State> state_;
};
