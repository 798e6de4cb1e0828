/*
 * Picks apart single lines of an HTTP answer's head: status, header value, multipart boundary,
 * redirect host, and the fault a status stands for. Each function works on its arguments alone, so
 * they can be called in any order. Text that does not fit gives an empty optional or, for a
 * redirect, the camera's own name.
 */
#include "camera/http_answer.h"

#include <algorithm>
#include <cctype>

namespace http_answer {
namespace {

// Through unsigned char, since std::tolower is undefined for negative values, which a plain char
// above 127 may be.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string trimmed(const std::string &text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t first = 0;
    std::size_t end = text.size();
    while (first < end && blank(text[first])) {
        ++first;
    }
    while (end > first && blank(text[end - 1])) {
        --end;
    }
    return text.substr(first, end - first);
}

// Empty text is refused explicitly: all_of alone would accept it.
bool is_digits(const std::string &text) {
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](unsigned char c) { return std::isdigit(c) != 0; });
}

// Only what a host name, an address or a port is written with: the text is shown to the
// operator.
std::string printable_host(const std::string &text) {
    std::string host;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' ||
            c == '[' || c == ']') {
            host += c;
        }
    }
    constexpr std::size_t longest_shown = 80;
    return host.substr(0, longest_shown);
}

} // namespace

std::optional<int> status_of(const std::string &status_line) {
    if (status_line.compare(0, 5, "HTTP/") != 0) {
        return std::nullopt;
    }
    const std::size_t space = status_line.find(' ');
    if (space == std::string::npos) {
        return std::nullopt;
    }
    const std::string code = status_line.substr(space + 1, 3);
    // In "HTTP/1.1 200 OK" the space is at 8, the code at 9 to 11, and 12 must be a blank or the
    // line's end, so "2000" is refused.
    if (code.size() != 3 || !is_digits(code) ||
        (status_line.size() > space + 4 && status_line[space + 4] != ' ')) {
        return std::nullopt;
    }
    return std::stoi(code);
}

std::optional<std::string> header_value(const std::string &line, const char *name) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos || lower(trimmed(line.substr(0, colon))) != name) {
        return std::nullopt;
    }
    return trimmed(line.substr(colon + 1));
}

std::optional<std::string> multipart_boundary(const std::string &content_type) {
    const std::string type = lower(content_type);
    if (type.compare(0, 10, "multipart/") != 0) {
        return std::nullopt;
    }
    // Searched in the lowered copy; lowering keeps the length, so the position also holds in the
    // original.
    const std::size_t at = type.find("boundary=");
    if (at == std::string::npos) {
        return std::string();
    }
    // The boundary as written, not lowered; up to the next parameter.
    std::string boundary = content_type.substr(at + 9);
    boundary = trimmed(boundary.substr(0, boundary.find(';')));
    // At least two characters, or a lone quote would count as both ends and size() - 2 would wrap
    // round.
    if (boundary.size() >= 2 && boundary.front() == '"' && boundary.back() == '"') {
        boundary = boundary.substr(1, boundary.size() - 2);
    }
    return boundary;
}

std::string redirect_target(const std::string &location, const std::string &camera) {
    const std::size_t scheme_end = location.find("://");
    std::size_t authority_start = std::string::npos;
    if (scheme_end != std::string::npos && location.find('/') > scheme_end) {
        authority_start = scheme_end + 3;
    } else if (location.compare(0, 2, "//") == 0) {
        authority_start = 2;
    }
    if (authority_start == std::string::npos) {
        return camera;
    }
    // Without a delimiter the count is huge, and substr stops at the end of the text.
    std::string authority = location.substr(
        authority_start, location.find_first_of("/?#", authority_start) - authority_start);
    // The last '@', so that a password containing one is dropped whole.
    const std::size_t at = authority.rfind('@');
    if (at != std::string::npos) {
        authority = authority.substr(at + 1);
    }
    const std::string host = printable_host(authority);
    return host.empty() ? camera : host;
}

// Only 200 passes: 204 or 500 gives not_camera, 302 gives sent_elsewhere.
std::optional<LinkFault> fault_for_status(int status) {
    if (status == 200) {
        return std::nullopt;
    }
    if (status == 401 || status == 403) {
        return LinkFault::login_refused;
    }
    if (status >= 300 && status < 400) {
        return LinkFault::sent_elsewhere;
    }
    return LinkFault::not_camera;
}

} // namespace http_answer
