#include "core/rendering_choice.h"

#include <array>
#include <string_view>

namespace kestavo {

bool glIsSoftwareOnly(const GraphicsFacts& facts) {
  // Mesa reads any value but "0" and "false" as set.
  if (facts.libglAlwaysSoftware && !facts.libglAlwaysSoftware->empty() &&
      *facts.libglAlwaysSoftware != "0" && *facts.libglAlwaysSoftware != "false") {
    return true;
  }
  if (facts.galliumDriver) {
    constexpr std::array<std::string_view, 3> software{"llvmpipe", "softpipe", "swrast"};
    for (std::string_view name : software) {
      if (*facts.galliumDriver == name) return true;
    }
  }
  return !facts.gpuDeviceNode;
}

}  // namespace kestavo
