#pragma once
// Word wrapping for UI texts: a line wider than its rect breaks at spaces, as a text
// widget wraps by default. Wrapped copies are kept by source, size and width, so a
// steady HUD wraps once and then reuses the copy without allocating.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace sf {

class Font;

class TextWrapper {
public:
    static constexpr std::size_t capacity = 128;  // distinct wrapped texts kept

    explicit TextWrapper(const Font& font) : font_(font) {}

    // The text with "\n" added where a line would pass `width` pixels at `pixelSize`;
    // the text itself when every line fits. Valid until `capacity` other texts wrap.
    std::string_view wrap(std::string_view text, float pixelSize, float width);

private:
    struct Entry {
        std::string source, wrapped;
        float size = 0, width = 0;
    };
    bool fits(std::string_view text, float pixelSize, float width) const;
    void breakLines(std::string_view text, float pixelSize, float width, std::string& out) const;

    const Font& font_;
    std::array<Entry, capacity> entries_;
    std::size_t count_ = 0, next_ = 0;
};

} // namespace sf
