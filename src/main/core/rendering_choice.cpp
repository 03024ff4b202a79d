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

bool toolkitGlSwitchedOff(std::string_view flags) {
  // GLib reads the flags as it reads every debug list: any of ":;, \t" between them, letters
  // in any case, "-" and "_" alike.
  auto same = [](std::string_view flag, std::string_view name) {
    if (flag.size() != name.size()) return false;
    for (std::size_t i = 0; i < flag.size(); ++i) {
      char c = flag[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c == '-') c = '_';
      if (c != name[i]) return false;
    }
    return true;
  };
  constexpr std::string_view separators = ":;, \t";
  std::size_t start = 0;
  while (start <= flags.size()) {
    std::size_t end = flags.find_first_of(separators, start);
    if (end == std::string_view::npos) end = flags.size();
    const std::string_view flag = flags.substr(start, end - start);
    if (same(flag, "disable") || same(flag, "all")) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace kestavo
