/*
 * Turns the state of the camera link into translated sentences. Each function works only from its
 * arguments and returns an empty string when there is nothing to say, which the status view uses
 * to hide the matching label. The headline and the action are chosen by link state; the two notes
 * depend on picture size and skipped pictures instead.
 */
#include "console/link_status_text.h"

#include <QCoreApplication>

namespace link_status_text {
namespace {

// The translation context of every text here.
struct Words {
    // Gives tr() the context LinkStatus, under which translations are looked up; another name here
    // would leave these texts untranslated.
    Q_DECLARE_TR_FUNCTIONS(LinkStatus)
};

} // namespace

QString headline(const LinkStatus &status, const QString &host) {
    switch (status.state) {
    case LinkState::live:
        return {};
    case LinkState::connecting:
        return Words::tr("Connecting to the camera at %1…").arg(host);
    case LinkState::nobody_there:
        return Words::tr("Nothing at %1 takes the connection. Is the camera on, and on this "
                         "network?")
            .arg(host);
    case LinkState::sends_nothing:
        return Words::tr("%1 takes the connection but sends nothing.").arg(host);
    case LinkState::login_refused:
        return Words::tr("The camera at %1 refused the user ID or password.").arg(host);
    case LinkState::not_camera:
        return Words::tr("%1 answered, but not with a camera picture. Is this the camera's "
                         "address?")
            .arg(host);
    case LinkState::sent_elsewhere:
        // Both values go in with one call, so a percent sign followed by a digit in the host is
        // not taken for the second place.
        return Words::tr("The camera at %1 sent the program elsewhere (to %2)")
            .arg(host, status.elsewhere);
    case LinkState::picture_lost:
        // The count passed to tr() fills %n and selects the plural form; the host is filled in
        // afterwards.
        return Words::tr("Picture from %1 lost %n s ago, reconnecting…", nullptr,
                         status.lost_seconds)
            .arg(host);
    case LinkState::damaged:
        return Words::tr("The camera's pictures arrive damaged");
    }
    return {};
}

QString action(const LinkStatus &status) {
    if (status.state == LinkState::login_refused) {
        return Words::tr("Click here to enter them again.");
    }
    return {};
}

QString size_note(const QSize &picture_size) {
    // An empty size means no picture has been measured, which is not a wrong size.
    if (picture_size.isEmpty() || picture_size == expected_picture_size) {
        return {};
    }
    return Words::tr("The camera sends %1 × %2 pictures; set it to %3 × %4.")
        .arg(picture_size.width())
        .arg(picture_size.height())
        .arg(expected_picture_size.width())
        .arg(expected_picture_size.height());
}

QString keep_up_note(std::optional<int> skipped_percent) {
    // Only a missing value silences the note; a value of 0 would still be shown.
    if (!skipped_percent) {
        return {};
    }
    return Words::tr("This computer cannot keep up: %1 % of the camera's pictures skipped")
        .arg(*skipped_percent);
}

} // namespace link_status_text
