// vexlo-hostile-camera: a camera that misbehaves in one way for a test. It listens on a
// loopback address and answers every request the same way: a stream of the simulated
// camera's pictures with one fault, a redirect, or something that is no stream at all.
//
//   vexlo-hostile-camera --host 127.0.9.1 --fault empty-parts [--redirect-to URL]
//
// It prints "ready" once it listens, and one line "request" for each request it reads.

#include "tools/camera_sim/scripted_frame.h"

#include <opencv2/imgcodecs.hpp>

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

const std::string boundary = "hostileframe";
constexpr int frame_period_ms = 20;
std::mutex output_mutex;

// One accepted connection; every write fails quietly once the client has gone.
class Client {
public:
    explicit Client(int fd) : fd_(fd) {}
    ~Client() { ::close(fd_); }

    bool send(const std::string &bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t done =
                ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (done <= 0) {
                return false;
            }
            sent += static_cast<std::size_t>(done);
        }
        return true;
    }
    // The same bytes again and again until the client goes.
    void send_forever(const std::string &bytes) {
        while (send(bytes)) {
        }
    }
    bool read_request() {
        std::string request;
        char chunk[4096];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
            const ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
            if (got <= 0) {
                return false;
            }
            request.append(chunk, static_cast<std::size_t>(got));
        }
        const std::lock_guard<std::mutex> lock(output_mutex);
        std::cout << "request" << std::endl;
        return true;
    }

private:
    int fd_;
};

std::string picture(long long index) {
    const QByteArray jpeg =
        camera_sim::encode_jpeg(camera_sim::scripted_frame(camera_sim::Script::match, index));
    return jpeg.toStdString();
}

std::string png_picture(long long index) {
    std::vector<unsigned char> png;
    cv::imencode(".png", camera_sim::scripted_frame(camera_sim::Script::match, index), png);
    return std::string(png.begin(), png.end());
}

// A real picture whose header claims 8192 x 8192: the frame header's height and width.
std::string huge_picture(long long index) {
    std::string jpeg = picture(index);
    for (std::size_t at = 0; at + 9 < jpeg.size(); ++at) {
        const auto marker = static_cast<unsigned char>(jpeg[at + 1]);
        if (static_cast<unsigned char>(jpeg[at]) == 0xFF && (marker == 0xC0 || marker == 0xC2)) {
            const char side[2] = {static_cast<char>(0x20), 0x00};
            jpeg.replace(at + 5, 2, side, 2);
            jpeg.replace(at + 7, 2, side, 2);
            break;
        }
    }
    return jpeg;
}

std::string stream_head() {
    return "HTTP/1.1 200 OK\r\nContent-Type: multipart/x-mixed-replace;boundary=" + boundary +
           "\r\nConnection: close\r\n\r\n";
}

std::string part(const std::string &data, bool with_length = true) {
    std::string head = "--" + boundary + "\r\nContent-Type: image/jpeg\r\n";
    if (with_length) {
        head += "Content-Length: " + std::to_string(data.size()) + "\r\n";
    }
    return head + "\r\n" + data + "\r\n";
}

void pause_between_parts() {
    std::this_thread::sleep_for(std::chrono::milliseconds(frame_period_ms));
}

// Sends the parts `make(n)` gives, one a frame period, until the client goes.
void stream(Client &client, const std::function<std::string(long long)> &make) {
    if (!client.send(stream_head())) {
        return;
    }
    for (long long n = 0; client.send(make(n)); ++n) {
        pause_between_parts();
    }
}

using Fault = std::function<void(Client &)>;

std::map<std::string, Fault> faults(const std::string &redirect_to) {
    const std::string endless_bytes(64 * 1024, 'x');
    return {
        // The reference: nothing wrong.
        {"none", [](Client &c) { stream(c, [](long long n) { return part(picture(n)); }); }},
        // Parts with no length, each found by the next delimiter.
        {"unsized-parts",
         [](Client &c) { stream(c, [](long long n) { return part(picture(n), false); }); }},
        // Every other part is empty, with a length of 0 or none.
        {"empty-parts",
         [](Client &c) {
             stream(c, [](long long n) { return n % 2 ? part({}) : part(picture(n)); });
         }},
        {"empty-unsized-parts",
         [](Client &c) {
             stream(c, [](long long n) { return n % 2 ? part({}, false) : part(picture(n)); });
         }},
        // Every third part stops halfway through the bytes its length promised.
        {"truncated-parts",
         [](Client &c) {
             stream(c, [](long long n) {
                 if (n % 3 != 2) {
                     return part(picture(n));
                 }
                 const std::string whole = part(picture(n));
                 return whole.substr(0, whole.size() / 2) + "\r\n";
             });
         }},
        // A part header line that never ends.
        {"endless-part-header",
         [endless_bytes](Client &c) {
             if (c.send(stream_head() + part(picture(0)) + "--" + boundary + "\r\nX-Note: ")) {
                 c.send_forever(endless_bytes);
             }
         }},
        // A part that claims 2 GB, and data that never stops.
        {"huge-content-length",
         [endless_bytes](Client &c) {
             if (c.send(stream_head() + part(picture(0)) + "--" + boundary +
                        "\r\nContent-Type: image/jpeg\r\nContent-Length: 2147483647\r\n\r\n")) {
                 c.send_forever(endless_bytes);
             }
         }},
        // A part of 9 MB: a picture and padding after it.
        {"nine-megabyte-part",
         [](Client &c) {
             stream(c, [](long long n) {
                 std::string data = picture(n);
                 data.resize(9 * 1024 * 1024, '\0');
                 return part(data);
             });
         }},
        // A multipart answer whose data never holds a delimiter.
        {"no-boundary",
         [endless_bytes](Client &c) {
             if (c.send(stream_head())) {
                 c.send_forever(endless_bytes);
             }
         }},
        // A part without a length whose delimiter never comes.
        {"unsized-part-without-end",
         [endless_bytes](Client &c) {
             if (c.send(stream_head() + "--" + boundary + "\r\nContent-Type: image/jpeg\r\n\r\n")) {
                 c.send_forever(endless_bytes);
             }
         }},
        // The answer's head: a line that never ends, or lines that never end.
        {"endless-answer-line",
         [endless_bytes](Client &c) {
             if (c.send("HTTP/1.1 200 OK\r\nX-Note: ")) {
                 c.send_forever(endless_bytes);
             }
         }},
        {"endless-answer-head",
         [](Client &c) {
             if (c.send("HTTP/1.1 200 OK\r\n")) {
                 c.send_forever("X-Note: more\r\n");
             }
         }},
        {"redirect",
         [redirect_to](Client &c) {
             c.send("HTTP/1.1 302 Found\r\nLocation: " + redirect_to +
                    "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
         }},
        {"png-parts",
         [](Client &c) { stream(c, [](long long n) { return part(png_picture(n)); }); }},
        {"huge-pictures",
         [](Client &c) { stream(c, [](long long n) { return part(huge_picture(n)); }); }},
    };
}

[[noreturn]] void fail(const std::string &message) {
    std::cerr << "vexlo-hostile-camera: " << message << std::endl;
    std::exit(2);
}

} // namespace

int main(int argc, char **argv) {
    std::string host = "127.0.0.1";
    std::string fault_name = "none";
    std::string redirect_to;
    int port = 9527;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const std::string value = argv[i + 1];
        if (option == "--host") {
            host = value;
        } else if (option == "--port") {
            port = std::stoi(value);
        } else if (option == "--fault") {
            fault_name = value;
        } else if (option == "--redirect-to") {
            redirect_to = value;
        } else {
            fail("unknown option " + option);
        }
    }
    const std::map<std::string, Fault> known = faults(redirect_to);
    const auto fault = known.find(fault_name);
    if (fault == known.end()) {
        fail("unknown fault " + fault_name);
    }
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1 ||
        ::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(listener, 16) != 0) {
        fail("cannot listen on " + host + ":" + std::to_string(port) + ": " + std::strerror(errno));
    }
    std::cout << "ready" << std::endl;
    for (;;) {
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        std::thread([fd, serve = fault->second] {
            Client client(fd);
            if (client.read_request()) {
                serve(client);
            }
        }).detach();
    }
}
