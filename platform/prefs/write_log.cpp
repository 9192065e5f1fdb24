/*
 * Turns log records into checksummed bytes and back, and names the two files they live in. The
 * encoder appends to a growing buffer and adds neither end marks nor page breaks. The reader takes
 * one record a call, and the caller carries the offset and the last sequence number from each call
 * to the next. The offset moves past a record once all its checks have passed.
 */
#include "platform/prefs/write_log.hpp"

#include <algorithm>
#include <array>
#include <cstring>

namespace sf {
namespace {

// Entry n is the remainder of the byte n after eight shifts: 128 reaches 1 after seven, and the
// eighth leaves 0xEDB88320.
constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

std::uint32_t crc32(const char* data, std::size_t size) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i)
        c = kCrcTable[(c ^ static_cast<unsigned char>(data[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

template <class T>
void put(std::string& out, T value) {
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out += static_cast<char>(static_cast<std::uint64_t>(value) >> (8 * i) & 0xFF);
}

template <class T>
T get(const char* p) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        v |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    return static_cast<T>(v);
}

// Sequence, operation, value, key length; then the key and the checksum.
constexpr std::size_t kFixedBody = 8 + 1 + 4 + 2;
constexpr std::size_t kChecksum = 4;

} // namespace

void encodeLogRecord(std::string& out, const LogRecord& record) {
    const std::size_t start = out.size();
    // Counts the bytes after itself: a 3-byte key gives 15 + 3 + 4 = 22, so 26 bytes in all. A key
    // over kLogMaxKey would be read back as damage.
    put(out, static_cast<std::uint32_t>(kFixedBody + record.key.size() + kChecksum));
    put(out, record.sequence);
    put(out, static_cast<std::uint8_t>(record.op));
    put(out, static_cast<std::uint32_t>(record.value));
    put(out, static_cast<std::uint16_t>(record.key.size()));
    out.append(record.key);
    put(out, crc32(out.data() + start, out.size() - start));
}

// `offset` must not exceed the size of `bytes`, or the subtraction below wraps round.
LogRead readLogRecord(std::string_view bytes, std::size_t& offset, std::uint64_t previous, LogRecord& record) {
    if (bytes.size() - offset >= 4 && get<std::uint32_t>(bytes.data() + offset) == 0xFFFFFFFFu)
        offset = std::min(bytes.size(), (offset / kLogPage + 1) * kLogPage);
    const std::size_t left = bytes.size() - offset;
    if (left == 0)
        return LogRead::End;
    if (left < 4)
        return LogRead::CutShort;
    const char* p = bytes.data() + offset;
    const std::uint32_t length = get<std::uint32_t>(p);
    if (length == 0)
        return LogRead::End;
    // Tested before the bytes left, so a garbage length counts as damage, not as a write cut
    // short. Whole records have lengths from 19 to 1043.
    if (length < kFixedBody + kChecksum || length > kFixedBody + kLogMaxKey + kChecksum)
        return LogRead::Damaged;
    if (left < 4 + std::size_t(length))
        return LogRead::CutShort;
    const std::size_t checked = 4 + length - kChecksum;
    const std::uint16_t keyLength = get<std::uint16_t>(p + 4 + 13);
    if (crc32(p, checked) != get<std::uint32_t>(p + checked) || kFixedBody + keyLength + kChecksum != length)
        return LogRead::Damaged;
    record.sequence = get<std::uint64_t>(p + 4);
    const auto op = static_cast<LogOp>(static_cast<unsigned char>(p[4 + 8]));
    if ((op != LogOp::Set && op != LogOp::Delete) || record.sequence <= previous)
        return LogRead::Damaged;
    record.op = op;
    record.value = static_cast<std::int32_t>(get<std::uint32_t>(p + 4 + 9));
    record.key = std::string_view(p + 4 + kFixedBody, keyLength);
    offset += 4 + length;
    return LogRead::Record;
}

std::filesystem::path logFile(const std::filesystem::path& database, int index) {
    return database.string() + (index == 0 ? ".sflog0" : ".sflog1");
}

} // namespace sf
