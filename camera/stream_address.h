#pragma once

#include <QString>

// The camera's Motion-JPEG stream address for the given host and credentials. The user ID
// and password are percent-encoded as query values, so whatever they hold reaches the
// camera as typed and cannot add or cut query keys. The result holds the password: never
// print, log or show it.
QString build_stream_address(const QString &host, const QString &user_id, const QString &password);
