#pragma once

#include <QFont>

// The typeface of the words the program writes itself, beside those drawn into the forms'
// pictures.
enum class Weight { bold, regular };

// `pixels` tall: the same size in the form's coordinates whatever the screen's resolution.
QFont lettering(int pixels, Weight weight = Weight::bold);
// `points` tall, bold: the words of controls that Qt lays out.
QFont lettering_in_points(int points);
