#include "video/layer_workers.h"

#include <algorithm>
#include <system_error>

LayerWorkers::LayerWorkers(uint32_t helpers) {
  threads_.reserve(helpers);
  for (uint32_t i = 0; i < helpers; ++i) {
    try {
      threads_.emplace_back([this, i] { work(i); });
    } catch (const std::system_error&) {
      break;  // the ones made so far carry the load; the caller does the rest
    }
  }
}

LayerWorkers::~LayerWorkers() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void LayerWorkers::run(uint32_t count, const std::function<void(uint32_t)>& job) {
  if (count == 0) return;
  // Helper h runs job h + 1; jobs beyond the helpers run here after job 0.
  const uint32_t handedOut = std::min(count - 1, helperCount());
  if (handedOut > 0) {
    {
      std::lock_guard lock(mutex_);
      job_ = &job;
      count_ = handedOut + 1;
      busy_ = handedOut;
      ++round_;
    }
    wake_.notify_all();
  }
  // The helpers hold a reference to job: wait for them however this ends.
  struct WaitForHelpers {
    LayerWorkers& pool;
    bool any;
    ~WaitForHelpers() {
      if (!any) return;
      std::unique_lock lock(pool.mutex_);
      pool.done_.wait(lock, [this] { return pool.busy_ == 0; });
      pool.job_ = nullptr;
    }
  } wait{*this, handedOut > 0};
  job(0);
  for (uint32_t i = handedOut + 1; i < count; ++i) job(i);
}

void LayerWorkers::work(uint32_t helper) {
  uint64_t seen = 0;
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || round_ != seen; });
    if (stopping_) return;
    seen = round_;
    if (helper + 1 >= count_) continue;
    const std::function<void(uint32_t)>* job = job_;
    lock.unlock();
    (*job)(helper + 1);
    lock.lock();
    if (--busy_ == 0) done_.notify_one();
  }
}
