/*
 * Works as a bounded look-ahead pipeline. Workers claim indices in order under one mutex, convert
 * outside the lock and park each result in its slot, while Take moves the consumer's position
 * forward and waits for its slot. A single condition variable announces every change (start,
 * finish, take, stop), and each waiter rechecks its own predicate.
 */
#include "job/conversion_pool.h"

#include <algorithm>

namespace ql {

TConversionPool::TConversionPool(std::vector<TPhotoRequest> requests, int workers, TConvertPhotoStep convert)
    : requests_(std::move(requests)), convert_(std::move(convert)), ahead_(2 * std::max(workers, 1)) {
  results_.resize(requests_.size());
  // With 8 workers and 3 requests this gives 3 threads; with no requests it gives 1, which returns
  // at once.
  const int count = std::clamp(workers, 1, std::max(static_cast<int>(requests_.size()), 1));
  workers_.reserve(static_cast<std::size_t>(count));
  for (int w = 0; w < count; ++w) workers_.emplace_back([this] { Work(); });
}

TConversionPool::~TConversionPool() { Stop(); }

void TConversionPool::Stop() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  // stop_ is set before the join so that waiting workers wake up and return, and running
  // conversions see it through their pointer.
  workers_.clear();  // joins
  // Cleared only after the join, so no worker can still write into a slot.
  results_.clear();  // drops the staged files of photos not taken
}

void TConversionPool::Work() {
  TConversionWorkspace workspace;
  workspace.Weights = weights_;
  const int count = static_cast<int>(requests_.size());
  for (;;) {
    int index;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // With nextToTake_ at 3 and ahead_ at 4, indices up to 6 may start.
      changed_.wait(lock, [&] { return stop_ || nextToStart_ >= count || nextToStart_ < nextToTake_ + ahead_; });
      if (stop_ || nextToStart_ >= count) return;
      index = nextToStart_++;
    }
    // Runs without the lock, so conversions overlap.
    TPhotoResult result = convert_(requests_[static_cast<std::size_t>(index)], workspace, &stop_);
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      results_[static_cast<std::size_t>(index)] = std::move(result);
    }
    changed_.notify_all();
  }
}

TPhotoResult TConversionPool::Take(int index, const std::function<void()>& idle) {
  std::unique_lock<std::mutex> lock(mutex_);
  nextToTake_ = index;
  changed_.notify_all();  // a worker waiting for room may start the next photo
  std::optional<TPhotoResult>& slot = results_.at(static_cast<std::size_t>(index));
  while (!slot) {
    if (!idle) {
      changed_.wait(lock, [&] { return slot.has_value(); });
      break;
    }
    // A timeout releases the lock during `idle` so that workers can still store their results.
    if (changed_.wait_for(lock, kIdleInterval, [&] { return slot.has_value(); })) break;
    lock.unlock();
    idle();
    lock.lock();
  }
  TPhotoResult result = std::move(*slot);
  slot.reset();
  // Moving past the taken index makes room for one more start.
  nextToTake_ = index + 1;
  changed_.notify_all();
  return result;
}

}  // namespace ql
