#include "platform/prefs/wal_check.hpp"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace sf {
namespace {

constexpr std::size_t kHeaderBytes = 32;
constexpr std::size_t kFrameHeaderBytes = 24;

std::uint32_t bigEndian(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// SQLite's log checksum: pairs of 32-bit words, in the byte order the log's magic names.
void checksum(bool bigEndianWords, const unsigned char* data, std::size_t bytes, std::uint32_t& s0, std::uint32_t& s1) {
    for (std::size_t i = 0; i + 8 <= bytes; i += 8) {
        const std::uint32_t a = bigEndianWords ? bigEndian(data + i)
                                               : std::uint32_t(data[i]) | std::uint32_t(data[i + 1]) << 8 |
                                                     std::uint32_t(data[i + 2]) << 16 | std::uint32_t(data[i + 3]) << 24;
        const std::uint32_t b = bigEndianWords ? bigEndian(data + i + 4)
                                               : std::uint32_t(data[i + 4]) | std::uint32_t(data[i + 5]) << 8 |
                                                     std::uint32_t(data[i + 6]) << 16 | std::uint32_t(data[i + 7]) << 24;
        s0 += a + s1;
        s1 += b + s0;
    }
}

} // namespace

std::optional<WalDamage> checkWal(const std::filesystem::path& wal) {
    std::ifstream in(wal, std::ios::binary);
    if (!in) return std::nullopt;
    const std::vector<unsigned char> log{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (log.size() < kHeaderBytes) return std::nullopt;

    const unsigned char* h = log.data();
    const std::uint32_t magic = bigEndian(h);
    const std::uint32_t pageSize = bigEndian(h + 8) == 1 ? 65536 : bigEndian(h + 8);
    bool headerOk = (magic == 0x377f0682 || magic == 0x377f0683) && pageSize >= 512 && pageSize <= 65536 &&
                    (pageSize & (pageSize - 1)) == 0;
    const bool bigEndianWords = magic & 1;
    std::uint32_t s0 = 0, s1 = 0;
    if (headerOk) {
        checksum(bigEndianWords, h, 24, s0, s1);
        headerOk = s0 == bigEndian(h + 24) && s1 == bigEndian(h + 28);
    }
    if (!headerOk) {
        // SQLite never writes frames under a bad header; anything past it was a log.
        for (std::size_t i = kHeaderBytes; i < log.size(); ++i)
            if (log[i] != 0) return WalDamage{0, "its header is damaged"};
        return std::nullopt;
    }

    const std::uint32_t salt1 = bigEndian(h + 16), salt2 = bigEndian(h + 20);
    const std::size_t frameBytes = kFrameHeaderBytes + pageSize;
    int commits = 0;
    std::size_t offset = kHeaderBytes;
    for (int frame = 1; offset + frameBytes <= log.size(); ++frame, offset += frameBytes) {
        const unsigned char* f = log.data() + offset;
        if (bigEndian(f + 8) != salt1 || bigEndian(f + 12) != salt2)
            return std::nullopt; // frames of an older log that this one has not yet overwritten
        checksum(bigEndianWords, f, 8, s0, s1);
        checksum(bigEndianWords, f + kFrameHeaderBytes, pageSize, s0, s1);
        if (s0 != bigEndian(f + 16) || s1 != bigEndian(f + 20)) {
            // A bad last frame is a write cut short; a bad frame with more of the same
            // log after it is damage, and SQLite would drop everything from here on.
            for (std::size_t next = offset + frameBytes; next + frameBytes <= log.size(); next += frameBytes)
                if (bigEndian(log.data() + next + 8) == salt1 && bigEndian(log.data() + next + 12) == salt2)
                    return WalDamage{commits, "frame " + std::to_string(frame) + " is damaged, after " +
                                                  std::to_string(commits) + " good commits"};
            return std::nullopt;
        }
        if (bigEndian(f + 4) != 0) ++commits;
    }
    return std::nullopt;
}

} // namespace sf
