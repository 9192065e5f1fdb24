#pragma once
// Diagnostic log: plain text lines without levels. Lines go to stderr by default;
// a sink can be installed to capture them (tests, the scenario runner).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sf {

using LogSink = std::function<void(std::string_view line)>;

// Writes one line to the current sink (stderr when none is set).
void log(std::string_view line);

// Replaces the sink; returns the previous one. An empty sink restores stderr.
LogSink setLogSink(LogSink sink);

// Installs a sink for the lifetime of the object and restores the previous one after.
class ScopedLogCapture {
public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(std::string_view line) const;
    void clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
    LogSink previous_;
};

} // namespace sf
