// Whether the web engine should rasterise pages on the CPU, and GTK do without GL: both paint
// faster that way when the only GL there is a software one, and slower than a real GPU elsewhere.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestavo {

struct GraphicsFacts {
  std::optional<std::string> libglAlwaysSoftware;  // LIBGL_ALWAYS_SOFTWARE
  std::optional<std::string> galliumDriver;        // GALLIUM_DRIVER
  bool gpuDeviceNode = false;  // a GPU device the GL drivers can open (/dev/dri/renderD*, …)
};

// True when GL can only be a software renderer (llvmpipe, softpipe): forced by the GL
// library's own variables, or no GPU device to open at all.
bool glIsSoftwareOnly(const GraphicsFacts& facts);

// Whether GTK's GL variable (GDK_GL, a list of flags) switches GTK's GL off: the flag
// "disable", or "all" of them.
bool toolkitGlSwitchedOff(std::string_view flags);

}  // namespace kestavo
