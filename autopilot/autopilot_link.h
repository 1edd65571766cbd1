// Where the autopilot sentences go: a serial device (raw, 8N1 at the chosen speed) or the
// clients of a TCP port served on this computer's loopback address. Core: plain descriptors,
// never blocking; the caller watches the listening socket and calls Accept when it is ready.
#pragma once
#include <string>
#include <string_view>
#include <vector>

class AutopilotLink {
public:
    AutopilotLink() = default;
    AutopilotLink(const AutopilotLink &) = delete;
    AutopilotLink &operator=(const AutopilotLink &) = delete;
    ~AutopilotLink() { Close(); }

    // Opens the device; false with the reason in `why`.
    bool OpenSerial(const std::string &device, int baud, std::string &why);
    // Listens on 127.0.0.1:port (0: any free port, see Port()); false with the reason.
    bool Listen(int port, std::string &why);
    void Close();

    int ListenFd() const { return listen_fd_; }
    int Port() const { return port_; }
    // Takes the clients waiting on the listening socket (at most kMaxClients at once).
    void Accept();
    std::size_t Clients() const { return clients_.size(); }

    // Writes the bytes to the device or to every client. A client that cannot take them
    // whole (gone, or too slow to read) is dropped; a full device buffer skips them.
    void Write(std::string_view bytes);

    static constexpr std::size_t kMaxClients = 8;

private:
    int serial_fd_ = -1;
    int listen_fd_ = -1;
    int port_ = 0;
    std::vector<int> clients_;
};

// The termios speed of a baud rate, or 0 when it is none the device can be set to.
unsigned AutopilotBaudCode(int baud);
