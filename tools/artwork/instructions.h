#pragma once

#include <QString>
#include <QStringList>

// The eight usage instructions, shown on the camera page's background and on the help sheet.
namespace instructions {

QString background_heading();
QString help_heading();
QStringList items();

// The help sheet's bottom band: what the view toggle and the three sliders do.
QString view_toggle_name();
QString view_toggle_text();
QString hue_text();
QString saturation_text();
QString brightness_text();

// The login dialog's note.
QStringList login_note_lines();

} // namespace instructions
