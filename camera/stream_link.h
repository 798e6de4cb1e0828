#pragma once

#include "camera/camera_socket.h"
#include "camera/link_fault.h"

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// One HTTP connection to the camera's Motion-JPEG stream: the request, the head of the
// answer and the parts of the multipart stream, read straight from the socket with a bound
// on everything kept. A redirect is not followed and no proxy is used. Every wait has a time
// limit and ends within a few milliseconds once the run flag drops, so the worker never
// hangs on a camera.
class StreamLink {
public:
    // A part larger than this is no camera picture; it is refused before anything is kept
    // for it. Nothing read is ever kept in more than this and one read buffer.
    static constexpr std::size_t largest_part_bytes = 8 * 1024 * 1024;
    // The longest line of the answer's head or a part's head.
    static constexpr std::size_t longest_line_bytes = 8 * 1024;

    // How a wait for the next part ended.
    enum class Read {
        part,    // part_data() holds it, never empty
        ended,   // the stream ended, broke or stalled, or the run flag dropped
        refused, // the camera sent what is no stream of pictures
    };

    explicit StreamLink(const std::atomic<bool> &run_flag);

    // Connects, sends the request and reads the head of the answer, in at most `limit_ms`.
    // Nothing when the stream is open, else why not. The address holds the password: it is
    // sent to the camera alone and kept nowhere.
    std::optional<LinkFault> open(const std::string &address, int limit_ms);
    // Where the camera pointed, as "host" or "host:port", once open() gave sent_elsewhere.
    const std::string &elsewhere() const { return elsewhere_; }

    // Waits at most `limit_ms` for the next part that holds anything; empty parts are
    // passed over.
    Read read_part(int limit_ms);
    const unsigned char *part_data() const { return part_.data(); }
    std::size_t part_size() const { return part_size_; }
    // Whether twice as many bytes as the last part's have come in after it already: the
    // camera is two pictures or more ahead of the reader.
    bool newer_parts_waiting() const;

private:
    Read read_line(std::string &line);
    Read fill();
    Read read_head(std::string &content_type, std::string &location);
    Read next_part();
    Read skip_to_delimiter(std::string &line);
    Read read_counted(std::size_t size);
    Read read_to_delimiter();
    bool ends_data_at(std::size_t token_at, std::size_t &data_end, std::size_t &line_start) const;
    void make_room(std::size_t size);

    CameraSocket socket_;
    CameraSocket::Clock::time_point deadline_;
    // Bytes received and not yet taken: buffer_[begin_, end_).
    std::vector<unsigned char> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    // The boundary the answer named, without its leading dashes; empty when it named none.
    std::string boundary_;
    std::string elsewhere_;
    std::vector<unsigned char> part_;
    std::size_t part_size_ = 0;
};
