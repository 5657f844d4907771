// The photos of a run converted on worker threads, each worker taking the next photo of the
// listing, and their results handed back strictly in listing order. Workers run a few photos
// ahead of the one being handed back, no further, so that a Cancel wastes little.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "imaging/convert_photo.h"

namespace ql {

// Converts one photo; called on the workers, several at once, each with a workspace of its own.
using TConvertPhotoStep =
    std::function<TPhotoResult(const TPhotoRequest&, TConversionWorkspace&, const std::atomic<bool>* stop)>;

class TConversionPool {
 public:
  // Starts `workers` (at least 1, at most one per request) threads over `requests`.
  TConversionPool(std::vector<TPhotoRequest> requests, int workers, TConvertPhotoStep convert);
  // Stops and joins the workers; results not taken are dropped, which removes their staged files.
  ~TConversionPool();
  TConversionPool(const TConversionPool&) = delete;
  TConversionPool& operator=(const TConversionPool&) = delete;

  // The result of photo `index`, the next in order after the one taken last (0 first). Waits
  // for it, calling `idle` (when given) every kIdleInterval meanwhile.
  TPhotoResult Take(int index, const std::function<void()>& idle);

  // How long Take waits between two calls of `idle`.
  static constexpr std::chrono::milliseconds kIdleInterval{20};

 private:
  void Work();
  void Stop();

  const std::vector<TPhotoRequest> requests_;
  const TConvertPhotoStep convert_;
  const int ahead_;  // photos that may be under way or done beyond the next one to be taken

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::optional<TPhotoResult>> results_;
  int nextToStart_ = 0;
  int nextToTake_ = 0;
  std::atomic<bool> stop_{false};
  const std::shared_ptr<TWeightCache> weights_ = std::make_shared<TWeightCache>();  // shared by the workers
  std::vector<std::jthread> workers_;
};

}  // namespace ql
