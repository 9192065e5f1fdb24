// Texts wider than their rect break at spaces; texts that fit are left alone.
#include "platform/client/text_wrapper.hpp"

#include <gtest/gtest.h>

#include "platform/render/font.hpp"

namespace sf {
namespace {

// The text goes through four cases: wrapped at a width, wrapped again, fitting whole, and
// unbreakable.
TEST(TextWrapper, BreaksAtSpacesSoEveryLineFits) {
    Font font;
    ASSERT_TRUE(font.load());
    TextWrapper wrapper(font);
    const std::string text = "Collect the documents. Plant the bomb at the fuel depot.\nThen leave";
    // One unit wider than the first sentence, so that sentence just fits on a line while the
    // longer second one must break.
    const float width = font.lineWidth("Collect the documents.", 28) + 1;

    const std::string_view wrapped = wrapper.wrap(text, 28, width);
    // The newline replaces the space after "the", and the text's own newline stays.
    EXPECT_EQ(wrapped, "Collect the documents.\nPlant the bomb at the\nfuel depot.\nThen leave");
    EXPECT_EQ(wrapper.wrap(text, 28, width).data(), wrapped.data()) << "the same text reuses its copy";

    EXPECT_EQ(wrapper.wrap(text, 28, 10000).data(), text.data()) << "a text that fits is not copied";
    EXPECT_EQ(wrapper.wrap("Unbreakable", 28, 5), "Unbreakable") << "one long word stands alone";
}

} // namespace
} // namespace sf
