// Serving the default main context while a blocking call runs elsewhere.
#pragma once

#include <glib.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

namespace kestavo::test {

// Runs `work` on another thread while this one serves the default main context.
template <typename T>
T whileServing(std::function<T()> work) {
  auto result = std::async(std::launch::async, std::move(work));
  while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
    g_main_context_iteration(nullptr, FALSE);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return result.get();
}

}  // namespace kestavo::test
