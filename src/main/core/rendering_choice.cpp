#include "core/rendering_choice.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

namespace kestavo {
namespace {

namespace fs = std::filesystem;

// Drivers (as their device's driver link names them) whose render node, where they have one,
// has no 3-D engine behind it: display-only adapters of firmware and virtual machines, and the
// kernel's virtual devices (vgem, vkms; on the faux bus since 6.15).
constexpr std::array<std::string_view, 14> kDisplayOnlyDrivers{"simple-framebuffer",
                                                               "efi-framebuffer",
                                                               "vesa-framebuffer",
                                                               "bochs-drm",
                                                               "cirrus",
                                                               "cirrus-qemu",
                                                               "qxl",
                                                               "vboxvideo",
                                                               "hyperv_drm",
                                                               "udl",
                                                               "evdi",
                                                               "vgem",
                                                               "vkms",
                                                               "faux_driver"};

// Feature bits of a virtio-gpu device that carry 3-D: virgl, and context types (venus, …).
constexpr std::size_t kVirtioGpuVirgl = 0;
constexpr std::size_t kVirtioGpuContextInit = 4;

bool bitSet(std::string_view bits, std::size_t bit) {
  return bit < bits.size() && bits[bit] == '1';
}

std::string firstLine(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

}  // namespace

bool renderNodeDrawsIn3d(std::string_view driver, std::string_view virtioFeatures) {
  for (std::string_view name : kDisplayOnlyDrivers) {
    if (driver == name) return false;
  }
  if (driver == "virtio_gpu" || driver == "virtio-gpu") {
    return bitSet(virtioFeatures, kVirtioGpuVirgl) || bitSet(virtioFeatures, kVirtioGpuContextInit);
  }
  return true;
}

bool gpuDevicePresent(const std::string& devRoot, const std::string& sysRoot) {
  std::error_code ec;
  const fs::path dev(devRoot);
  // Mesa's hardware drivers draw through a render node.
  for (fs::directory_iterator it(dev / "dri", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind("renderD", 0) != 0) continue;
    const fs::path device = fs::path(sysRoot) / "class" / "drm" / name / "device";
    std::error_code linkError;
    const fs::path driver = fs::read_symlink(device / "driver", linkError);
    if (linkError) return true;
    if (renderNodeDrawsIn3d(driver.filename().string(), firstLine(device / "features"))) {
      return true;
    }
  }
  // The other vendor's driver opens a node of its own.
  return fs::exists(dev / "nvidiactl", ec);
}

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
