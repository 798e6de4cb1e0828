#pragma once

#include <QString>

// Why `host` cannot be the camera's host in the stream address, or an empty string when it
// can: a dotted IPv4 address (four numbers from 0 to 255, without leading zeros) or a DNS
// host name (labels of 1 to 63 letters, digits or hyphens, no hyphen first or last in a
// label, 253 characters in all). The host goes into the address as it stands, so nothing
// else may pass: it could add a port, a path or credentials of its own. The reason is in the
// language of the installed translation.
QString camera_host_problem(const QString &host);
