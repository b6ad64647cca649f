#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A few threads kept for the whole life of the mixer, which run the layers'
// jobs of one tick side by side. The calling thread takes job 0 itself, so a
// single job never changes hands.
class LayerWorkers {
 public:
  // Starts up to helpers threads; fewer when the system will not make more,
  // and then the jobs they would have run run on the calling thread.
  explicit LayerWorkers(uint32_t helpers);
  ~LayerWorkers();
  LayerWorkers(const LayerWorkers&) = delete;
  LayerWorkers& operator=(const LayerWorkers&) = delete;

  // job(0) … job(count - 1), returning once every one has finished. Jobs
  // must touch nothing another job of the same call touches.
  void run(uint32_t count, const std::function<void(uint32_t)>& job);
  uint32_t helperCount() const { return static_cast<uint32_t>(threads_.size()); }

 private:
  void work(uint32_t helper);

  std::mutex mutex_;
  std::condition_variable wake_;  // a new round, or the end
  std::condition_variable done_;  // the last helper of a round finished
  const std::function<void(uint32_t)>* job_ = nullptr;
  uint32_t count_ = 0;
  uint64_t round_ = 0;
  uint32_t busy_ = 0;  // helpers still running a job of this round
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};
