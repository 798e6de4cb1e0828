#pragma once

#include <QColor>

// The artwork keeps to one palette; every picture takes its colours from here so that a
// colour changed once changes everywhere.
namespace palette {

inline const QColor brown{0x52, 0x25, 0x00};  // words on light ground, LOGIN bar
inline const QColor yellow{0xFF, 0xD8, 0x03}; // discs, bands, the ball
inline const QColor light_yellow{0xFF, 0xE4, 0x41};
inline const QColor pale_yellow{0xFF, 0xEC, 0x67};
inline const QColor dark_yellow{0xDB, 0xB6, 0x02};
inline const QColor dark_gold{0xB7, 0x95, 0x01}; // slider and ON/OFF captions
inline const QColor green{0x46, 0xD0, 0x6A};     // START and YES bars
inline const QColor red{0xFF, 0x43, 0x3D};       // STOP
inline const QColor coral{0xFF, 0x54, 0x42};     // accent words
inline const QColor dark_red{0xB7, 0x21, 0x29};  // behind the result pictures
inline const QColor grey{0x70, 0x70, 0x70};      // instruction texts
inline const QColor white{0xFF, 0xFF, 0xFF};
inline const QColor knob_green{0x60, 0xF2, 0x79}; // slider knobs, the view toggle's disc
inline const QColor settings_green{0x33, 0xB2, 0x60};
inline const QColor wrench_green{0x71, 0xE2, 0x84};

// Team colours: orange-red, white, blue, green.
inline const QColor team_orange{0xFF, 0x54, 0x42};
inline const QColor team_white{0xFF, 0xFF, 0xFF};
inline const QColor team_blue{0x1F, 0xAC, 0xFF};
inline const QColor team_green{0x65, 0xC2, 0x1F};

// Field greens: the two stripes are the palette's greens; the disc behind the play button is
// the darker stripe green darkened, so it reads as the same turf in shade.
inline const QColor turf_light = green;
inline const QColor turf_dark = settings_green;
inline const QColor turf_shade = settings_green.darker(135);

} // namespace palette
