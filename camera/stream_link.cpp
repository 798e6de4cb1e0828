#include "camera/stream_link.h"

#include "camera/http_answer.h"

#include <algorithm>
#include <cstring>

namespace {

// What is received in one go: a few packets, and room for the longest line.
constexpr std::size_t buffer_bytes = 64 * 1024;
// Header lines of one answer or part before the stream is taken for something else.
constexpr int most_lines = 64;

bool starts_with(const std::string &text, const char *prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// The stream address as the program builds it: "http://host:port/path?query".
struct Address {
    std::string authority; // "host:port", as the Host header gives it
    std::string host;
    std::string port;
    std::string target; // path and query
};

std::optional<Address> parse_address(const std::string &address) {
    const char *scheme = "http://";
    if (!starts_with(address, scheme)) {
        return std::nullopt;
    }
    const std::size_t authority_start = std::strlen(scheme);
    const std::size_t slash = address.find('/', authority_start);
    Address parts;
    parts.authority = address.substr(authority_start, slash - authority_start);
    parts.target = slash == std::string::npos ? "/" : address.substr(slash);
    const std::size_t colon = parts.authority.rfind(':');
    parts.host = parts.authority.substr(0, colon);
    parts.port = colon == std::string::npos ? "80" : parts.authority.substr(colon + 1);
    // Anything that would end the request line or start another header is never sent.
    const auto unsafe = [](unsigned char c) { return c <= ' ' || c >= 0x7F; };
    if (parts.host.empty() || std::any_of(address.begin(), address.end(), unsafe)) {
        return std::nullopt;
    }
    return parts;
}

// A Content-Length as a count of bytes; nothing when it is no plain number. Numbers past any
// part allowed read as one more than the largest.
std::optional<std::size_t> byte_count(const std::string &text) {
    if (text.empty() ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::size_t count = 0;
    for (const char c : text) {
        count = count * 10 + static_cast<std::size_t>(c - '0');
        if (count > StreamLink::largest_part_bytes) {
            return StreamLink::largest_part_bytes + 1;
        }
    }
    return count;
}

} // namespace

StreamLink::StreamLink(const std::atomic<bool> &run_flag)
    : socket_(run_flag), buffer_(buffer_bytes) {}

std::optional<LinkFault> StreamLink::open(const std::string &address, int limit_ms) {
    deadline_ = CameraSocket::Clock::now() + std::chrono::milliseconds(limit_ms);
    const std::optional<Address> parts = parse_address(address);
    if (!parts) {
        return LinkFault::nobody_there;
    }
    if (const std::optional<LinkFault> fault =
            socket_.connect(parts->host, parts->port, deadline_)) {
        return fault;
    }
    // HTTP/1.0, so that the answer comes as it is, never in chunks.
    const std::string request = "GET " + parts->target + " HTTP/1.0\r\nHost: " + parts->authority +
                                "\r\nAccept: multipart/x-mixed-replace, image/jpeg\r\n"
                                "Connection: close\r\n\r\n";
    if (!socket_.send_all(request, deadline_)) {
        return LinkFault::sends_nothing;
    }
    std::string status_line;
    const Read status_read = read_line(status_line);
    if (status_read != Read::part) {
        return status_read == Read::refused ? LinkFault::not_camera : LinkFault::sends_nothing;
    }
    const std::optional<int> status = http_answer::status_of(status_line);
    if (!status) {
        return LinkFault::not_camera;
    }
    std::string content_type;
    std::string location;
    const Read head_read = read_head(content_type, location);
    if (head_read != Read::part) {
        return head_read == Read::refused ? LinkFault::not_camera : LinkFault::sends_nothing;
    }
    if (const std::optional<LinkFault> fault = http_answer::fault_for_status(*status)) {
        if (*fault == LinkFault::sent_elsewhere) {
            if (location.empty()) {
                return LinkFault::not_camera;
            }
            elsewhere_ = http_answer::redirect_target(location, parts->authority);
        }
        return fault;
    }
    const std::optional<std::string> boundary = http_answer::multipart_boundary(content_type);
    if (!boundary) {
        return LinkFault::not_camera;
    }
    boundary_ = boundary->substr(std::min(boundary->find_first_not_of('-'), boundary->size()));
    return std::nullopt;
}

StreamLink::Read StreamLink::fill() {
    if (begin_ == end_) {
        begin_ = end_ = 0;
    } else if (end_ == buffer_.size()) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    const long got = socket_.receive(buffer_.data() + end_, buffer_.size() - end_, deadline_);
    if (got <= 0) {
        return Read::ended;
    }
    end_ += static_cast<std::size_t>(got);
    return Read::part;
}

StreamLink::Read StreamLink::read_line(std::string &line) {
    std::size_t scanned = begin_;
    for (;;) {
        const auto from = buffer_.begin() + static_cast<std::ptrdiff_t>(scanned);
        const auto to = buffer_.begin() + static_cast<std::ptrdiff_t>(end_);
        const auto newline = std::find(from, to, '\n');
        if (newline != to) {
            const auto start = buffer_.begin() + static_cast<std::ptrdiff_t>(begin_);
            line.assign(start, newline);
            begin_ = static_cast<std::size_t>(newline - buffer_.begin()) + 1;
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            return line.size() > longest_line_bytes ? Read::refused : Read::part;
        }
        if (end_ - begin_ > longest_line_bytes + 1) {
            return Read::refused;
        }
        const std::size_t waiting = end_ - begin_;
        const Read more = fill();
        if (more != Read::part) {
            return more;
        }
        scanned = begin_ + waiting;
    }
}

StreamLink::Read StreamLink::read_head(std::string &content_type, std::string &location) {
    std::string line;
    for (int count = 0;; ++count) {
        const Read read = read_line(line);
        if (read != Read::part) {
            return read;
        }
        if (line.empty()) {
            return Read::part;
        }
        if (count == most_lines) {
            return Read::refused;
        }
        if (auto value = http_answer::header_value(line, "content-type")) {
            content_type = *value;
        } else if (auto target = http_answer::header_value(line, "location")) {
            location = *target;
        }
    }
}

StreamLink::Read StreamLink::read_part(int limit_ms) {
    deadline_ = CameraSocket::Clock::now() + std::chrono::milliseconds(limit_ms);
    for (;;) {
        const Read read = next_part();
        // An empty part is no picture and no fault: the next one may be.
        if (read != Read::part || part_size_ > 0) {
            return read;
        }
    }
}

StreamLink::Read StreamLink::next_part() {
    part_size_ = 0;
    std::string line;
    const Read delimiter = skip_to_delimiter(line);
    if (delimiter != Read::part) {
        return delimiter;
    }
    if (!boundary_.empty() && line.size() >= boundary_.size() + 4 &&
        line.compare(line.size() - boundary_.size() - 2, std::string::npos, boundary_ + "--") ==
            0) {
        return Read::ended; // the closing delimiter
    }
    std::optional<std::size_t> size;
    for (int count = 0;; ++count) {
        const Read read = read_line(line);
        if (read != Read::part) {
            return read;
        }
        if (line.empty()) {
            break;
        }
        if (count == most_lines) {
            return Read::refused;
        }
        if (auto value = http_answer::header_value(line, "content-length")) {
            size = byte_count(*value);
        }
    }
    if (!size) {
        return read_to_delimiter();
    }
    if (*size > largest_part_bytes) {
        return Read::refused;
    }
    return read_counted(*size);
}

// Whatever comes before the next delimiter line is passed over without being kept: the blank
// line after a part, and the rest of a part that was longer than its length said. A camera
// that sends more than the largest part of that sends no stream of pictures.
StreamLink::Read StreamLink::skip_to_delimiter(std::string &line) {
    std::size_t passed = 0;
    // The line under way is too long for a delimiter and is dropped up to its end.
    bool dropping = false;
    while (passed <= largest_part_bytes) {
        const auto start = buffer_.begin() + static_cast<std::ptrdiff_t>(begin_);
        const auto stop = buffer_.begin() + static_cast<std::ptrdiff_t>(end_);
        const auto newline = std::find(start, stop, '\n');
        if (newline == stop) {
            if (end_ - begin_ > longest_line_bytes + 1) {
                passed += end_ - begin_;
                begin_ = end_;
                dropping = true;
            }
            const Read more = fill();
            if (more != Read::part) {
                return more;
            }
            continue;
        }
        const auto length = static_cast<std::size_t>(newline - start);
        begin_ += length + 1;
        passed += length + 1;
        if (!dropping && length <= longest_line_bytes + 1) {
            line.assign(start, newline);
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            if (starts_with(line, "--")) {
                return Read::part;
            }
        }
        dropping = false;
    }
    return Read::refused;
}

void StreamLink::make_room(std::size_t size) {
    if (part_.size() < size) {
        // Grows in steps, never past the largest part and what one read adds to it.
        part_.reserve(
            std::min(std::max(size, part_.capacity() * 2), largest_part_bytes + buffer_bytes));
        part_.resize(size);
    }
}

StreamLink::Read StreamLink::read_counted(std::size_t size) {
    make_room(size);
    std::size_t have = std::min(size, end_ - begin_);
    std::memcpy(part_.data(), buffer_.data() + begin_, have);
    begin_ += have;
    while (have < size) {
        const long got = socket_.receive(part_.data() + have, size - have, deadline_);
        if (got <= 0) {
            return Read::ended;
        }
        have += static_cast<std::size_t>(got);
    }
    part_size_ = size;
    return Read::part;
}

// Where the data ends if the boundary found at `token_at` starts a delimiter line: at least
// two dashes before it, and a line end before them or nothing at all.
bool StreamLink::ends_data_at(std::size_t token_at, std::size_t &data_end,
                              std::size_t &line_start) const {
    std::size_t dashes_at = token_at;
    while (dashes_at > 0 && part_[dashes_at - 1] == '-') {
        --dashes_at;
    }
    if (token_at - dashes_at < 2 || (dashes_at > 0 && part_[dashes_at - 1] != '\n')) {
        return false;
    }
    line_start = dashes_at;
    data_end = dashes_at;
    if (data_end > 0) {
        --data_end;
        if (data_end > 0 && part_[data_end - 1] == '\r') {
            --data_end;
        }
    }
    return true;
}

// A part without a length runs up to the next delimiter line.
StreamLink::Read StreamLink::read_to_delimiter() {
    // Without a boundary of its own, any line of two dashes after a line end delimits.
    const std::string token = boundary_.empty() ? std::string("\r\n--") : boundary_;
    std::size_t used = 0;
    std::size_t searched = 0;
    for (;;) {
        const std::size_t adding = end_ - begin_;
        make_room(used + adding);
        std::memcpy(part_.data() + used, buffer_.data() + begin_, adding);
        used += adding;
        begin_ = end_ = 0;
        for (std::size_t at = searched; at + token.size() <= used; ++at) {
            if (std::memcmp(part_.data() + at, token.data(), token.size()) != 0) {
                continue;
            }
            std::size_t data_end = 0;
            std::size_t line_start = 0;
            if (boundary_.empty()) {
                data_end = at;
                line_start = at + 2;
            } else if (!ends_data_at(at, data_end, line_start)) {
                continue;
            }
            // The delimiter line and whatever came after it go back to be read as lines; a
            // run of dashes too long for a line is no delimiter.
            if (used - line_start > buffer_.size()) {
                return Read::refused;
            }
            end_ = used - line_start;
            std::memcpy(buffer_.data(), part_.data() + line_start, end_);
            part_size_ = data_end;
            return Read::part;
        }
        searched = used >= token.size() + 2 ? used - token.size() - 2 : 0;
        if (used > largest_part_bytes) {
            return Read::refused;
        }
        const Read more = fill();
        if (more != Read::part) {
            return more;
        }
    }
}

bool StreamLink::newer_parts_waiting() const {
    // Two: a part without a length is known to have ended only once the next one began.
    return part_size_ > 0 && (end_ - begin_) + socket_.waiting_bytes() >= 2 * part_size_;
}
