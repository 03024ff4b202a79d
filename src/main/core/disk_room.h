// Free room on the data folder's file system, as the page is told it. The web engine writes the
// page's storage to disk some time after the page has stored it, and a write that finds the disk
// full is lost without a word; so the page refuses a change while the room is below what the
// engine needs for one write of the largest storage it keeps.
#pragma once

#include <cstdint>
#include <string>

namespace kestavo {

// What one write of the largest storage (5 MiB) costs the engine on disk, measured on WebKitGTK
// 2.50: it keeps text as two bytes a character, so the 5,242,8xx Latin-1 characters that fill
// the storage take 10.57 MB of its write-ahead journal, and folding the journal into the database
// right after (which the engine does at once for a write that large) grows the database by as much
// again when it did not hold that much before: 21.1 MB in all. 24 MiB leaves room beside it for
// the journal's index and the engine's other small files.
inline constexpr std::uint64_t kDiskRoomMarginBytes = 24u * 1024u * 1024u;

// How often the host looks at the free room while the program runs.
inline constexpr unsigned kDiskRoomCheckIntervalMs = 500;

struct DiskRoom {
  bool low = false;
  friend bool operator==(const DiskRoom&, const DiskRoom&) = default;
};

// Low while fewer than kDiskRoomMarginBytes are free.
DiskRoom judgeDiskRoom(std::uint64_t freeBytes);

// The page-world script that gives the page the room as it stands, as the frozen value
// window.__kestavoDiskRoom ({"low": true|false}); run again whenever the room changes.
std::string diskRoomPageScript(const DiskRoom& room);

}  // namespace kestavo
