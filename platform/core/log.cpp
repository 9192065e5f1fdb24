/*
 * Sends each line to one shared sink, or to stderr when that sink is empty, and lets a scoped
 * capture swap its own sink in and out.
 */
#include "platform/core/log.hpp"

#include <algorithm>
#include <cstdio>

namespace sf {
namespace {
LogSink& currentSink() {
    static LogSink sink;
    return sink;
}
} // namespace

void log(std::string_view line) {
    auto& sink = currentSink();
    if (sink) {
        sink(line);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}

LogSink setLogSink(LogSink sink) {
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

ScopedLogCapture::ScopedLogCapture() {
    // The view is copied into a string. The sink holds this object's address, so nested captures
    // must end in reverse order.
    previous_ = setLogSink([this](std::string_view line) { lines_.emplace_back(line); });
}

ScopedLogCapture::~ScopedLogCapture() { setLogSink(std::move(previous_)); }

bool ScopedLogCapture::contains(std::string_view line) const {
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

} // namespace sf
