#pragma once
// The store's own append log, two files beside the database (`<db>.sflog0` and
// `<db>.sflog1`). A changed value is one record appended with a single write(): once the
// call returns the kernel holds it, even if the process is killed the next instant, and
// the record is applied to the database later, off the caller's thread.
//
// A record: length (u32, the bytes after it), sequence number (u64), operation (u8),
// value (i32), key length (u16), the key, and a CRC-32 of everything before it; little
// endian. Sequence numbers rise through both files, so replaying the files in the order
// of their first records replays every change in the order it was made.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace sf {

enum class LogOp : std::uint8_t { Set = 1, Delete = 2 };

struct LogRecord {
    std::uint64_t sequence = 0;
    LogOp op = LogOp::Set;
    std::int32_t value = 0;
    std::string_view key; // into the bytes it was read from
};

// The longest key a record holds; a longer key is written straight to the database.
inline constexpr std::size_t kLogMaxKey = 4096;

// Appends `record` to `out`, encoded.
void encodeLogRecord(std::string& out, const LogRecord& record);

enum class LogRead { Record, End, CutShort, Damaged };

// Reads the record at `offset` of `bytes` into `record` and moves `offset` past it.
// End: nothing more; CutShort: the bytes end inside a record (a write cut short);
// Damaged: a whole record that fails its checksum or does not follow the one before
// (`previous`, the last sequence number read; 0 at the start). Neither is trusted, nor
// anything after it.
LogRead readLogRecord(std::string_view bytes, std::size_t& offset, std::uint64_t previous, LogRecord& record);

// The log file `index` (0 or 1) of `database`.
std::filesystem::path logFile(const std::filesystem::path& database, int index);

} // namespace sf
