#pragma once

#include "tests/support/program_on_x.h"

#include <QImage>
#include <QRect>
#include <QString>

// The cards the game page lays over its live picture, looked at on the screen.
namespace test_support {

// The mean difference of two pictures of one size, per pixel, red, green and blue added.
double mean_difference(const QImage &a, const QImage &b);

// Where a card lies on the screen, over the live picture of the game page.
QRect card_rect_on_screen(const ProgramOnX &program);

// The card as the program draws `picture` ("ball center", "Team1_winner", ...), drawn here by
// the same toolkit at the card's size.
QImage expected_card(const QString &picture, const QSize &size);

// Which card the screen shows over the live picture: the name of its picture, or empty when
// none does. Only the card's upper part is compared: the result's lower band holds the score.
QString card_on_screen(const ProgramOnX &program);

// The same for a picture of the game page's window already taken.
QString card_in(const QImage &window, const ProgramOnX &program);

// Which of `pictures` (resource paths) the game page's button `widget` shows now, as its style
// sheet would draw it; empty when it shows none of them.
QString button_picture_on_screen(const ProgramOnX &program, const char *widget,
                                 const QStringList &pictures);

} // namespace test_support
