// Results instead of exceptions across the platform boundary.
#pragma once

#include <string>
#include <utility>

namespace kestavo {

struct Status {
  bool ok = true;
  std::string error;

  static Status success() { return {}; }
  static Status failure(std::string message) { return {false, std::move(message)}; }
  explicit operator bool() const { return ok; }
};

}  // namespace kestavo
