/*
 * Fills the chapter-end screen from the stored chapter index and moves that index on when the
 * player continues. start reads the index once into chapter_, and NextChapter works from that
 * copy, so the chapter it opens is the one the message named. The index counts from zero and the
 * texts show it plus one.
 */
#include "menus/chapter_end.hpp"

#include <string>

#include "menus/main_manager.hpp"
#include "menus/menu_services.hpp"
#include "menus/next_level.hpp"
#include "platform/core/engine.hpp"
#include "platform/prefs/preference_store.hpp"
#include "progress/keys.hpp"

namespace sf {

namespace {
constexpr int kLevelsPerChapter = 5;
}

void ChapterEnd::start() {
    chapter_ = preferences(engine()).getInt(progress::keys::chapters, 0);
    // The index comes from stored preferences and is used to look up NextLevel::reward, so it is
    // checked first. Out of range, the earnings line goes blank, the message stays as the scene
    // has it and the button is hidden.
    const bool known = chapter_ >= 0 && chapter_ < progress::kChapterCount;
    if (earnedText != nullptr) {
        earnedText->text = known ? "+" + std::to_string(kLevelsPerChapter * NextLevel::reward[chapter_]) +
                                       " coins from chapter " + std::to_string(chapter_ + 1)
                                 : std::string();
    }
    if (messageText != nullptr && known)
        messageText->text = chapter_ + 1 < progress::kChapterCount ? "Chapter " + std::to_string(chapter_ + 2) + " is open."
                                                                   : std::string("Every chapter is done.");
    if (nextChapterButton != nullptr) nextChapterButton->setActive(known && chapter_ + 1 < progress::kChapterCount);
}

void ChapterEnd::NextChapter() {
    if (chapter_ < 0 || chapter_ + 1 >= progress::kChapterCount || manager == nullptr) return;
    // Stored before the call because LevelSelection reads this key to decide which chapter's
    // selected level receives the 0.
    preferences(engine()).setInt(progress::keys::chapters, chapter_ + 1);
    manager->LevelSelection(0);
}

void ChapterEnd::describe(TypeBuilder<ChapterEnd>& t) {
    t.field("earnedText", &ChapterEnd::earnedText)
        .field("messageText", &ChapterEnd::messageText)
        .field("nextChapterButton", &ChapterEnd::nextChapterButton)
        .field("manager", &ChapterEnd::manager)
        .op("NextChapter", &ChapterEnd::NextChapter);
}

} // namespace sf
