/*
 * Breaks texts too wide for their rect at spaces and keeps the results in a fixed ring of entries.
 * A text that already fits is returned as it came and takes no entry.
 */
#include "platform/client/text_wrapper.hpp"

#include "platform/render/font.hpp"

namespace sf {

bool TextWrapper::fits(std::string_view text, float pixelSize, float width) const {
    // The bound includes the text's size, so an empty text or the empty line after a final newline
    // still gets its turn.
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (font_.lineWidth(text.substr(start, end - start), pixelSize) > width) return false;
        start = end + 1;
    }
    return true;
}

void TextWrapper::breakLines(std::string_view text, float pixelSize, float width, std::string& out) const {
    out.clear();
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view paragraph = text.substr(start, end - start);
        // Greedy: take words while the line fits; a word longer than the rect stands alone.
        std::size_t lineStart = 0, lastBreak = std::string_view::npos;
        // The step past the last character closes the final word. With room for "aa bb", the text
        // "aa bb cc" overflows there, breaks at the space before "cc" and drops that space.
        for (std::size_t i = 0; i <= paragraph.size(); ++i) {
            if (i < paragraph.size() && paragraph[i] != ' ') continue;
            if (font_.lineWidth(paragraph.substr(lineStart, i - lineStart), pixelSize) > width &&
                lastBreak != std::string_view::npos) {
                out.append(paragraph.substr(lineStart, lastBreak - lineStart)).push_back('\n');
                lineStart = lastBreak + 1;
            }
            lastBreak = i;
        }
        out.append(paragraph.substr(lineStart));
        if (end < text.size()) out.push_back('\n');
        start = end + 1;
    }
}

std::string_view TextWrapper::wrap(std::string_view text, float pixelSize, float width) {
    if (width <= 0 || fits(text, pixelSize, width)) return text;
    for (std::size_t i = 0; i < count_; ++i) {
        const Entry& e = entries_[i];
        if (e.size == pixelSize && e.width == width && e.source == text) return e.wrapped;
    }
    Entry& e = entries_[next_];
    // Entries are replaced in the order they were wrapped, and a hit does not renew one. The array
    // never moves its strings, so views of other entries stay valid.
    next_ = (next_ + 1) % capacity;
    if (count_ < capacity) ++count_;
    e.source.assign(text);
    e.size = pixelSize;
    e.width = width;
    breakLines(text, pixelSize, width, e.wrapped);
    return e.wrapped;
}

} // namespace sf
