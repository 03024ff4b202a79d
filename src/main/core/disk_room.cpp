#include "core/disk_room.h"

namespace kestavo {

DiskRoom judgeDiskRoom(std::uint64_t freeBytes) {
  return DiskRoom{freeBytes < kDiskRoomMarginBytes};
}

std::string diskRoomPageScript(const DiskRoom& room) {
  // Replaced as a whole: the page reads the property at each write it is about to confirm.
  return std::string(
             "Object.defineProperty(window, '__kestavoDiskRoom', {value: Object.freeze({low: ") +
         (room.low ? "true" : "false") + "}), configurable: true, writable: false});";
}

}  // namespace kestavo
