/*
 * Tests text entry on two levels. First the editing functions run on a bare string and caret, from
 * a table of cases; then a real field in the UI gets clicks, keys and text events. Typed text
 * arrives as its own event type, apart from the keys that move the caret or delete. The field
 * tests also cover who holds the keyboard, the signals sent, and paste.
 */
#include "UiFixture.h"

#include "engine/ui/LineEdit.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace engine::ui;

namespace {

enum class Op { Type, Backspace, Delete };

// One edit and its expected outcome. Carets and max_length count characters, not bytes, so the end
// of "ñandú" is 5 although it takes 7 bytes. A max_length of 0 sets no limit.
struct EditCase {
    const char* what;
    std::string text;
    std::size_t caret;
    Op op;
    std::string input;
    int max_length;
    std::string want_text;
    std::size_t want_caret;
    bool want_changed;
};

TEST(LineEditBuffer, EditsWholeCharactersOfUtf8Text) {
    // With a limit of 4, "ñañ" has room for one more letter, so "úé" is cut to "ú" instead of
    // being refused. The lone byte 0xC3 starts a two-byte letter that never ends; it becomes
    // U+FFFD, which is three bytes but moves the caret by one.
    const EditCase cases[] = {
        {"type at the end", "Ana", 3, Op::Type, "í", 0, "Anaí", 4, true},
        {"type in the middle", "pa", 1, Op::Type, "ñ", 0, "pña", 2, true},
        {"backspace removes a two-byte letter", "ñandú", 5, Op::Backspace, "", 0, "ñand", 4, true},
        {"backspace after the first letter", "ñandú", 1, Op::Backspace, "", 0, "andú", 0, true},
        {"backspace at the start does nothing", "ñandú", 0, Op::Backspace, "", 0, "ñandú", 0, false},
        {"delete removes the letter after the caret", "ñandú", 4, Op::Delete, "", 0, "ñand", 4, true},
        {"delete at the end does nothing", "ñandú", 5, Op::Delete, "", 0, "ñandú", 5, false},
        {"max length counts letters, not bytes", "ñañ", 3, Op::Type, "úé", 4, "ñañú", 4, true},
        {"full field takes nothing", "abcd", 4, Op::Type, "e", 4, "abcd", 4, false},
        {"pasted line breaks and tabs are dropped", "", 0, Op::Type, "a\nb\tc", 0, "abc", 3, true},
        {"broken bytes become replacement characters", "", 0, Op::Type, std::string("x") + char(0xC3), 0,
         "x\xEF\xBF\xBD", 2, true},
        {"a caret past the end is clamped first", "ab", 9, Op::Backspace, "", 0, "a", 1, true},
    };
    for (const EditCase& k : cases) {
        SCOPED_TRACE(k.what);
        // The functions edit the text and caret in place, so they work on copies of the table's
        // values.
        std::string text = k.text;
        std::size_t caret = k.caret;
        bool changed = false;
        switch (k.op) {
            case Op::Type: changed = line_edit_insert(text, caret, k.input, k.max_length); break;
            case Op::Backspace: changed = line_edit_backspace(text, caret); break;
            case Op::Delete: changed = line_edit_delete(text, caret); break;
        }
        EXPECT_EQ(text, k.want_text);
        EXPECT_EQ(caret, k.want_caret);
        EXPECT_EQ(changed, k.want_changed);
    }
}

class LineEditTest : public uitest::UiTest {
protected:
    InputEvent text(const std::string& t) {
        InputEvent e;
        e.type = InputEvent::Type::Text;
        e.text = t;
        return e;
    }
    // Sends only the press; the result tells whether the UI used the key.
    bool key(std::int32_t k) { return ui.handle_input(InputEvent::key_event(k, true)); }
};

TEST_F(LineEditTest, TypingNeedsTheKeyboardWhichOnlyAClickOnTheFieldGives) {
    auto& field = place<LineEdit>(root(), "apodo", {100, 100, 200, 30});
    field.placeholder_text = "Tu apodo";
    std::vector<std::string> changes, submits;
    field.text_changed.connect([&](const std::string& t) { changes.push_back(t); });
    field.text_submitted.connect([&](const std::string& t) { submits.push_back(t); });

    EXPECT_FALSE(ui.handle_input(text("x")));  // nobody has the keyboard
    EXPECT_FALSE(key(key::A));
    click({150, 110}, true);
    click({150, 110}, false);
    EXPECT_TRUE(field.has_keyboard());
    EXPECT_TRUE(ui.handle_input(text("José")));
    // The caret goes from 4 to 3, between s and é, so the two deletions that follow take one
    // letter from each side of it.
    EXPECT_TRUE(key(key::Left));
    EXPECT_TRUE(key(key::Backspace));  // removes the s
    EXPECT_TRUE(key(key::Delete));     // removes the é
    EXPECT_EQ(field.text(), "Jo");
    EXPECT_TRUE(key(key::Home));
    ui.handle_input(text("¡"));
    EXPECT_EQ(field.text(), "¡Jo");
    EXPECT_EQ(field.caret_column(), 1u);
    EXPECT_TRUE(key(key::Enter));
    // One entry for each edit that changed the text; Left, Home and Enter add none.
    EXPECT_EQ(changes, (std::vector<std::string>{"José", "Joé", "Jo", "¡Jo"}));
    EXPECT_EQ(submits, (std::vector<std::string>{"¡Jo"}));
    // A press elsewhere takes the keyboard away again; keys go to the game.
    click({900, 600}, true);
    EXPECT_FALSE(field.has_keyboard());
    EXPECT_FALSE(ui.handle_input(text("z")));
    EXPECT_EQ(field.text(), "¡Jo");
}

TEST_F(LineEditTest, RewritingTheTextInTheHandlerKeepsTheCaret) {
    auto& field = place<LineEdit>(root(), "codigo", {0, 0, 200, 30});
    field.max_length = 6;
    // The handler replaces the text while the field is still reporting the edit. The caret must
    // survive that, or the next letter would land in the wrong place.
    field.text_changed.connect([&](const std::string& t) { field.set_text(to_upper(t)); });
    field.grab_keyboard();
    ui.handle_input(text("abc"));
    key(key::Left);
    ui.handle_input(text("ñ"));
    EXPECT_EQ(field.text(), "ABÑC");
    // Typing left the caret at 3, Left moved it to 2, and the inserted letter brings it back to 3.
    EXPECT_EQ(field.caret_column(), 3u);
    ui.handle_input(text("xyz"));  // only two more fit
    EXPECT_EQ(field.text(), "ABÑXYC");
}

TEST_F(LineEditTest, ReadOnlySecretAndPaste) {
    auto& field = place<LineEdit>(root(), "clave", {0, 0, 200, 30});
    field.grab_keyboard();
    field.secret = true;
    ui.clipboard = "sésamo";
    // Applied to the input state, so that Ctrl counts as held when the v key arrives; it is let go
    // again before more text is typed.
    app.input().apply(InputEvent::key_event(key::LeftCtrl, true));
    EXPECT_TRUE(key('v'));
    app.input().apply(InputEvent::key_event(key::LeftCtrl, false));
    EXPECT_EQ(field.text(), "sésamo");
    // One bullet for each letter, six in all, though the accented text has seven bytes. The real
    // text stays unchanged in the field.
    EXPECT_EQ(field.displayed_text(), "\u2022\u2022\u2022\u2022\u2022\u2022");
    // The field still holds the keyboard here, so it is this flag alone that keeps typing and
    // Backspace from changing the text.
    field.editable = false;
    ui.handle_input(text("x"));
    key(key::Backspace);
    EXPECT_EQ(field.text(), "sésamo");
}

}  // namespace
