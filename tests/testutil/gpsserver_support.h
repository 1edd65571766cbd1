// Helpers for tests of the GPS chain (gpsfake, gpsd, zarn-gpsserver): child processes, the
// server's port, a line client.
#pragma once
#include <sys/types.h>

#include <ctime>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zarn::test {

// A program run in the background, stderr (and stdout) sent to a file; killed and reaped
// when the object goes.
class Child {
public:
    Child() = default;
    // Starts argv[0] (found on PATH) with stdout and stderr to log_path; `env` adds to or
    // replaces variables of the test's environment.
    void start(const std::vector<std::string> &argv, const std::string &log_path,
               const std::vector<std::pair<std::string, std::string>> &env = {});
    ~Child();
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;
    pid_t pid() const { return pid_; }
    // Sends `sig` and waits up to `timeout` seconds; the exit status, or -1.
    int stop(int sig, double timeout);
    // True once the child has exited (reaps it).
    bool exited();
    int status() const { return status_; }

private:
    pid_t pid_ = -1;
    int status_ = -1;
};

// Starts zarn-gpsserver with `args` (plus --port 0) and waits for its "listening on" line.
// Returns the port, or 0 when the server did not come up within `timeout` seconds.
int StartGpsServer(Child &child, const std::vector<std::string> &args,
                   const std::string &log_path, double timeout = 5.0);

// Starts gpsfake feeding the receiver log `log` into a gpsd of its own on 127.0.0.1:gpsd_port,
// one sentence every `cycle` seconds; `once`: the log is played once, else cycled until stopped. -n
// makes gpsd read the log from its first line whenever a client joins, as when gpsd's
// expected reports were made. True once that gpsd lists the receiver.
//
// gpsfake adds the receiver through gpsd's control socket as soon as the socket's file
// exists, and drops it without a word when the connect is refused. Two things made that
// happen: the file is named after gpsfake's process id in a shared TMPDIR, where gpsd, no
// longer root when it exits, cannot remove it, so a later gpsfake with a reused id found a
// dead socket; and gpsd binds the file before it listens. So gpsfake gets a TMPDIR of its own
// beside `log_path`, and gpsd is started through tests/testutil/gpsd_for_gpsfake, which
// shows the socket only once it accepts.
bool StartGpsfake(Child &child, const std::string &log, int gpsd_port, bool once,
                  const std::string &log_path, double cycle = 0.05);

// Whether the gpsd on 127.0.0.1:port lists a device, asked within `timeout` seconds.
bool GpsdHasDevice(int port, double timeout);

// A TCP port on the loopback address for a program that cannot pick its own (gpsd), held
// for the object's life: a socket bound there with SO_REUSEADDR, never listening, keeps the
// kernel from giving the port to anyone else (another test's server, an outgoing
// connection) between choosing it and the program's bind, and after the program has gone.
// A program that binds with SO_REUSEADDR, as gpsd does, can still listen on it.
class ReservedPort {
public:
    ReservedPort();   // throws std::runtime_error when no port can be bound
    ~ReservedPort();
    ReservedPort(const ReservedPort &) = delete;
    ReservedPort &operator=(const ReservedPort &) = delete;
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// Waits until something accepts connections on 127.0.0.1:port.
bool WaitForPort(int port, double timeout);

// Connects to 127.0.0.1:port; -1 on failure.
int ConnectLoopback(int port);

// Sends `request` and reads one reply line (CR LF included); empty on timeout or error.
std::string Ask(int fd, const std::string &request, double timeout = 2.0);

// Reads one line within `timeout` seconds; empty when none came.
std::string ReadLine(int fd, double timeout);

double Now();

// One TPV report of a gpsd .log.chk file, reduced to what the server serves.
struct Tpv {
    int mode = 0;
    int status = 1;
    std::optional<double> lat, lon, alt, speed;   // alt: altMSL in metres; speed: m/s
    std::optional<std::time_t> time;
};

// The TPV reports of a .log.chk file, in order.
std::vector<Tpv> read_tpvs(const std::string &path);

// Splits a reply line into its pieces after "GPSD" (CR LF removed).
std::vector<std::string> ReplyPieces(const std::string &reply);

}  // namespace zarn::test
