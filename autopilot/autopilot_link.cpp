#include "autopilot/autopilot_link.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

unsigned AutopilotBaudCode(int baud)
{
    switch (baud) {
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return 0;
    }
}

void AutopilotLink::Close()
{
    for (int fd : clients_) close(fd);
    clients_.clear();
    if (serial_fd_ >= 0) close(serial_fd_);
    if (listen_fd_ >= 0) close(listen_fd_);
    serial_fd_ = listen_fd_ = -1;
    port_ = 0;
}

bool AutopilotLink::OpenSerial(const std::string &device, int baud, std::string &why)
{
    Close();
    const unsigned speed = AutopilotBaudCode(baud);
    if (!speed) {
        why = "The autopilot's speed must be 4800, 9600, 19200, 38400, 57600 or 115200 baud.";
        return false;
    }
    // Never the device's controlling terminal, never a wait for its carrier.
    const int fd = open(device.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = "Can't open the autopilot's device " + device + ":\n" + std::strerror(errno);
        return false;
    }
    termios t{};
    if (tcgetattr(fd, &t) == 0) {
        cfmakeraw(&t);
        t.c_cflag |= CLOCAL;
        t.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | PARENB | CRTSCTS);
        cfsetospeed(&t, speed);
        cfsetispeed(&t, speed);
        tcsetattr(fd, TCSANOW, &t);
    } else {
        // Not a terminal: only a pipe or a FIFO may stand in for one (a test, a multiplexer).
        struct stat st {};
        if (fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode)) {
            why = "The autopilot's device " + device + " is not a serial port.";
            close(fd);
            return false;
        }
    }
    serial_fd_ = fd;
    return true;
}

bool AutopilotLink::Listen(int port, std::string &why)
{
    Close();
    if (port < 0 || port > 65535) {
        why = "The autopilot's port must be a number from 1 to 65535.";
        return false;
    }
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        why = std::string("Can't create the autopilot's socket:\n") + std::strerror(errno);
        return false;
    }
    const int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    // This computer only: steering sentences are no business of the network's.
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sa.sin_port = htons(static_cast<uint16_t>(port));
    if (bind(fd, reinterpret_cast<sockaddr *>(&sa), sizeof sa) != 0 || listen(fd, 4) != 0) {
        why = "Can't serve the autopilot on port " + std::to_string(port) + ":\n" + std::strerror(errno);
        close(fd);
        return false;
    }
    socklen_t len = sizeof sa;
    getsockname(fd, reinterpret_cast<sockaddr *>(&sa), &len);
    listen_fd_ = fd;
    port_ = ntohs(sa.sin_port);
    return true;
}

void AutopilotLink::Accept()
{
    if (listen_fd_ < 0) return;
    for (;;) {
        const int c = accept4(listen_fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (c < 0) return;
        if (clients_.size() >= kMaxClients) {
            close(c);
            continue;
        }
        shutdown(c, SHUT_RD);   // nothing is read from an autopilot client
        clients_.push_back(c);
    }
}

void AutopilotLink::Write(std::string_view bytes)
{
    if (serial_fd_ >= 0) {
        // A full buffer (a slow line, no reader on a FIFO) skips this second's sentences.
        const ssize_t n = write(serial_fd_, bytes.data(), bytes.size());
        (void)n;
    }
    for (std::size_t i = 0; i < clients_.size();) {
        const ssize_t n = send(clients_[i], bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n == static_cast<ssize_t>(bytes.size())) {
            ++i;
            continue;
        }
        close(clients_[i]);
        clients_.erase(clients_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}
