#pragma once
// The real output: an SDL2 audio device whose callback renders the mixer. SDL picks
// the driver from SDL_AUDIODRIVER and does not fall back by itself, so headless tests
// set "dummy" or "disk".
#include <memory>
#include <string>

namespace sf {

class AudioMixer;

class SdlAudioDevice {
public:
    SdlAudioDevice() = default;
    ~SdlAudioDevice();
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    // Opens the default output, paused, as float stereo near `wantRate`; false with `error` set.
    bool open(int wantRate, int bufferFrames, std::string* error);
    // The rate the device runs at; create the mixer with it.
    int sampleRate() const { return rate_; }
    // Frames per callback.
    int bufferFrames() const { return frames_; }
    // Starts the callback rendering `mixer`, which must outlive the device or close().
    void start(AudioMixer& mixer);
    // Stops the callback and closes the device.
    void close();

private:
    static void callback(void* self, unsigned char* stream, int bytes);

    unsigned device_ = 0;
    int rate_ = 0;
    int frames_ = 0;
    AudioMixer* mixer_ = nullptr;
    bool subsystem_ = false;
};

} // namespace sf
