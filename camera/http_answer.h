#pragma once

#include "camera/link_fault.h"

#include <optional>
#include <string>

// Reading the head of the camera's HTTP answer, one line at a time.
namespace http_answer {

// The status code of a status line such as "HTTP/1.1 200 OK"; nothing for any other line.
std::optional<int> status_of(const std::string &status_line);

// The value of header `name` (given in lower case) if `line` is that header, blanks around it
// taken off.
std::optional<std::string> header_value(const std::string &line, const char *name);

// For a multipart content type, the boundary it names (empty when it names none); nothing
// for any other type.
std::optional<std::string> multipart_boundary(const std::string &content_type);

// Where a redirect points, as "host" or "host:port", from its Location; a location with no
// host of its own points back at `camera`. Paths, queries and user names are left out:
// they are the other server's business, and may hold the password.
std::string redirect_target(const std::string &location, const std::string &camera);

// The fault an answer with this status stands for; nothing for 200, the stream.
std::optional<LinkFault> fault_for_status(int status);

} // namespace http_answer
