#pragma once
// The store's own append log, two files beside the database (`<db>.sflog0` and
// `<db>.sflog1`). A changed value is one record appended with a single write(): once the
// call returns the kernel holds it, even if the process is killed the next instant, and
// the record is applied to the database later, off the caller's thread.
//
// A record: length (u32, the bytes after it), sequence number (u64), operation (u8),
// value (i32), key length (u16), the key, and a CRC-32 of everything before it; little
// endian. A length of zero ends a file's records: every append writes one after its
// record, and emptying a file while the store runs writes one at its start, so the bytes
// after it (left from before) are never read and the file never gives back its blocks.
// A record never crosses a page of the file (a kill can cut a write short at a page
// boundary): one that would starts the next page, and a length of all ones where the
// end mark stood says so. Sequence numbers rise through both files, so replaying the files in the order of their
// first records replays every change in the order it was made.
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
inline constexpr std::size_t kLogMaxKey = 1024;
// Records, with the end mark after them, stay within pages of this size.
inline constexpr std::size_t kLogPage = 4096;

// Appends `record` to `out`, encoded.
void encodeLogRecord(std::string& out, const LogRecord& record);

// The zero length that ends a file's records, and the length that says they go on at
// the start of the next page.
inline constexpr char kLogEnd[4] = {0, 0, 0, 0};
inline constexpr char kLogNextPage[4] = {'\xff', '\xff', '\xff', '\xff'};

enum class LogRead { Record, End, CutShort, Damaged };

// Reads the record at `offset` of `bytes` into `record` and moves `offset` past it.
// End: nothing more (the bytes end, or a zero length); CutShort: the bytes end inside a record (a write cut short);
// Damaged: a whole record that fails its checksum or does not follow the one before
// (`previous`, the last sequence number read; 0 at the start). Neither is trusted, nor
// anything after it.
LogRead readLogRecord(std::string_view bytes, std::size_t& offset, std::uint64_t previous, LogRecord& record);

// The log file `index` (0 or 1) of `database`.
std::filesystem::path logFile(const std::filesystem::path& database, int index);

} // namespace sf
