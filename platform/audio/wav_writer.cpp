/*
 * Streams samples to disk behind a 44-byte header that is written twice. Opening writes it with
 * zero sizes to reserve its place; closing seeks back to the start and writes it again from the
 * frame count that each write adds to. Until then the sizes in the file stay zero.
 */
#include "platform/audio/wav_writer.hpp"

#include "platform/core/log.hpp"

namespace sf {

namespace {

// Shifts the bytes out lowest first, so the header is little-endian whatever the host.
void put32(std::FILE* f, std::uint32_t v) {
    const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    std::fwrite(b, 1, 4, f);
}

void put16(std::FILE* f, std::uint16_t v) {
    const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    std::fwrite(b, 1, 2, f);
}

} // namespace

WavWriter::~WavWriter() { close(); }

bool WavWriter::open(const std::string& path, int sampleRate, int channels) {
    close();
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        log("Audio: cannot write WAV file " + path);
        return false;
    }
    sampleRate_ = sampleRate;
    channels_ = channels;
    frames_ = 0;
    writeHeader();
    return true;
}

void WavWriter::writeHeader() {
    // A sample takes 4 bytes: 48000 stereo frames give 48000 * 2 * 4 = 384000, and the RIFF size,
    // which leaves out its own first 8 bytes, is 384036.
    const auto bytes = static_cast<std::uint32_t>(frames_ * static_cast<std::uint64_t>(channels_) * 4);
    std::fseek(file_, 0, SEEK_SET);
    std::fwrite("RIFF", 1, 4, file_);
    put32(file_, 36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, file_);
    put32(file_, 16);
    put16(file_, 3);  // IEEE float
    put16(file_, static_cast<std::uint16_t>(channels_));
    put32(file_, static_cast<std::uint32_t>(sampleRate_));
    put32(file_, static_cast<std::uint32_t>(sampleRate_ * channels_ * 4));
    put16(file_, static_cast<std::uint16_t>(channels_ * 4));
    put16(file_, 32);
    std::fwrite("data", 1, 4, file_);
    put32(file_, bytes);
}

void WavWriter::write(const float* samples, int frames) {
    if (!file_ || frames <= 0) return;
    // Little-endian hosts only, which every target of the game is.
    std::fwrite(samples, sizeof(float), static_cast<size_t>(frames * channels_), file_);
    frames_ += static_cast<std::uint64_t>(frames);
}

// Nulling the pointer makes a second call do nothing, which the destructor and a reopening rely
// on.
void WavWriter::close() {
    if (!file_) return;
    writeHeader();
    std::fclose(file_);
    file_ = nullptr;
}

} // namespace sf
