#include "platform/audio/sdl_audio_device.hpp"

#include "platform/audio/audio_mixer.hpp"
#include "platform/core/log.hpp"

#include <SDL.h>

#include <cstdio>
#include <memory>
#include <cstring>
#if defined(__unix__)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace sf {

namespace {

// The sound libraries under SDL (ALSA's, for one) write their own lines to stderr while a
// device is looked for; a machine without sound would print a screenful before our one
// line saying so. Their stderr goes nowhere while a device is opened.
class QuietStderr {
public:
    QuietStderr() {
#if defined(__unix__)
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
#endif
    }
    ~QuietStderr() {
#if defined(__unix__)
        std::fflush(stderr);
        if (saved_ >= 0) {
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
        }
#endif
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

} // namespace

SdlAudioDevice::~SdlAudioDevice() { close(); }

bool SdlAudioDevice::open(int wantRate, int bufferFrames, std::string* error) {
    close();
    auto quiet = std::make_unique<QuietStderr>();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        quiet.reset();
        if (error) *error = std::string("audio: cannot start SDL audio: ") + SDL_GetError();
        log(error ? *error : "audio: cannot start SDL audio");
        return false;
    }
    subsystem_ = true;
    SDL_AudioSpec want{};
    want.freq = wantRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(bufferFrames);
    want.callback = &SdlAudioDevice::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // Float stereo is fixed (the mixer writes it); the rate and buffer may differ.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                  SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    quiet.reset();
    if (device_ == 0) {
        const std::string msg = std::string("audio: cannot open the output device: ") + SDL_GetError();
        if (error) *error = msg;
        log(msg);
        close();
        return false;
    }
    rate_ = have.freq;
    frames_ = have.samples;
    return true;
}

void SdlAudioDevice::start(AudioMixer& mixer) {
    if (device_ == 0) return;
    SDL_LockAudioDevice(device_);
    mixer_ = &mixer;
    SDL_UnlockAudioDevice(device_);
    SDL_PauseAudioDevice(device_, 0);
}

void SdlAudioDevice::close() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    mixer_ = nullptr;
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
}

void SdlAudioDevice::callback(void* self, unsigned char* stream, int bytes) {
    auto* dev = static_cast<SdlAudioDevice*>(self);
    if (!dev->mixer_) {
        std::memset(stream, 0, static_cast<size_t>(bytes));
        return;
    }
    dev->mixer_->render(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

} // namespace sf
