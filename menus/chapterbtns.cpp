/*
 * Chooses a starting chapter from the stored progress, then shows that chapter's panel and stores
 * its index on every update. The two buttons only change currentChapter; the next update makes the
 * change visible and writes it out.
 */
#include "menus/chapterbtns.hpp"

#include "menus/menu_services.hpp"
#include "platform/core/engine.hpp"
#include "platform/prefs/preference_store.hpp"
#include "progress/keys.hpp"

namespace sf {

void Chapterbtns::start() {
    PreferenceStore& prefs = preferences(engine());
    // Progress of 5 and 3 starts on index 1, and 5 and 5 on index 2. While the first value is
    // below 5 the second is ignored.
    Chapter1levelReached = prefs.getInt(progress::keys::levelReached[0], 0);
    Chapter2levelReached = prefs.getInt(progress::keys::levelReached[1], 0);
    // The browser moves past a chapter only once all five of its levels are done (5),
    // one later than the chapter's opening of the next one (4).
    if (Chapter1levelReached >= 5) currentChapter += Chapter2levelReached >= 5 ? 2 : 1;
}

void Chapterbtns::update() {
    for (size_t i = 0; i < chapters.size(); ++i) chapters[i]->setActive(static_cast<int>(i) == currentChapter);
    // Any other value put under this key lasts only until the next update here.
    preferences(engine()).setInt(progress::keys::chapters, currentChapter);
}

void Chapterbtns::BtnLeft() {
    // The cast to int keeps an empty list harmless: size() - 1 would wrap to a huge unsigned
    // number, while here it is -1 and the index stays put.
    if (currentChapter < static_cast<int>(chapters.size()) - 1) ++currentChapter;
}

void Chapterbtns::BtnRight() {
    if (currentChapter > 0) --currentChapter;
}

void Chapterbtns::describe(TypeBuilder<Chapterbtns>& t) {
    t.field("chapters", &Chapterbtns::chapters).required()
        .hidden("currentChapter", &Chapterbtns::currentChapter)
        .hidden("Chapter1levelReached", &Chapterbtns::Chapter1levelReached)
        .hidden("Chapter2levelReached", &Chapterbtns::Chapter2levelReached)
        .op("BtnLeft", &Chapterbtns::BtnLeft)
        .op("BtnRight", &Chapterbtns::BtnRight);
}

} // namespace sf
