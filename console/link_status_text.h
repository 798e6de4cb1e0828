#pragma once

#include "camera/link_status.h"

#include <QSize>
#include <QString>

#include <optional>

// The operator's words for the camera link, in the language of the installed translation.
// They name the camera by its host alone: never the stream address, which holds the
// password.
namespace link_status_text {

// What the picture area says; empty while the picture is live.
QString headline(const LinkStatus &status, const QString &host);
// What the operator can do about it, shown under the headline; empty when nothing.
QString action(const LinkStatus &status);
// The note over a live picture of the wrong size; empty for the size the referee expects.
QString size_note(const QSize &picture_size);
// The note over the live picture while this computer skips the camera's pictures; empty
// while it keeps up.
QString keep_up_note(std::optional<int> skipped_percent);

// The size of picture the field region and the referee are laid out for.
inline const QSize expected_picture_size{640, 480};

} // namespace link_status_text
