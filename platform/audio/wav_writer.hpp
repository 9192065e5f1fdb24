#pragma once
// Streams 32-bit float stereo or mono samples into a WAV file; the header's sizes
// are filled in on close.
#include <cstdint>
#include <cstdio>
#include <string>

namespace sf {

class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Creates the file; false (and a log line naming it) when it cannot be written.
    bool open(const std::string& path, int sampleRate, int channels);
    // Appends `frames` interleaved frames.
    void write(const float* samples, int frames);
    // Finishes the header and closes the file.
    void close();
    // Whether a file is open.
    bool isOpen() const { return file_ != nullptr; }

private:
    void writeHeader();

    std::FILE* file_ = nullptr;
    int sampleRate_ = 0;
    int channels_ = 0;
    std::uint64_t frames_ = 0;
};

} // namespace sf
