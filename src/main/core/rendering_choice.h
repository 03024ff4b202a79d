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
  bool gpuDeviceNode = false;  // a GPU device the GL drivers can open (gpuDevicePresent)
};

// True when GL can only be a software renderer (llvmpipe, softpipe): forced by the GL
// library's own variables, or no GPU device to open at all.
bool glIsSoftwareOnly(const GraphicsFacts& facts);

// Whether the kernel's driver of a DRM render node stands for hardware that draws in 3-D.
// `virtioFeatures` is what the kernel lists for a virtio device's negotiated features ("0110…",
// one character per bit, bit 0 first); it matters for virtio-gpu only, which is a plain 2-D
// display unless the host gives it virgl or context types (venus and the like).
bool renderNodeDrawsIn3d(std::string_view driver, std::string_view virtioFeatures);

// Whether `devRoot` (/dev) holds a device GL can draw with on hardware: a render node under
// dri/ whose driver (read from `sysRoot`/class/drm, /sys) draws in 3-D, or the other vendor's
// control node. A render node whose driver cannot be read counts as hardware. No GL is loaded.
bool gpuDevicePresent(const std::string& devRoot, const std::string& sysRoot);

// Whether GTK's GL variable (GDK_GL, a list of flags) switches GTK's GL off: the flag
// "disable", or "all" of them.
bool toolkitGlSwitchedOff(std::string_view flags);

}  // namespace kestavo
