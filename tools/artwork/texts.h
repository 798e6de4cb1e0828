#pragma once

#include <QString>
#include <QStringList>

// Every word the pictures carry, in each language the program speaks. The generator draws
// the whole collection once per language; the pass under way chooses what `say` returns.
enum class Language { english, korean };

enum class Text {
    start,
    stop,
    reset,
    reset_question, // RESET's second press, asked for
    undo_goal,
    ok,
    login,
    lets,
    play,
    on_off,
    hue,
    saturation,
    brightness,
    play_time, // two lines
    team1,
    team2,
    both_teams,
    login_heading,
    address,
    user_id,
    password,
    login_note, // three lines
    language_name,
    place_the_ball,      // three lines, the last one picked out
    place_the_ball_line, // one line; the word between asterisks picked out
    scored,
    game,
    winner,
    draw,
    background_heading,
    help_heading,
    instructions, // eight paragraphs, one per line
    view_toggle_name,
    view_toggle_text,
    hue_text,
    saturation_text,
    brightness_text,
    keys, // the game page's keys, one a line: the key, a tab, what it does
};

namespace texts {

void use(Language language);
Language in_use();
// The words in the language in use.
QString say(Text text);
// A text of several lines, line by line.
QStringList lines(Text text);

} // namespace texts
