// A private Xvfb per test: started with -displayfd so parallel tests never race for a
// display number, checked for the core fonts the viewer asks for, killed when done.
#include "tests/harness/harness.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>

namespace zarn::test {

namespace {

// Windows come and go under the test's feet; a failed request must not end the test.
int ignore_x_errors(Display *, XErrorEvent *)
{
    return 0;
}

// The fonts the viewer and its dialogs name (xfonts-base, xfonts-75dpi, xfonts-100dpi).
const char *const kRequiredFonts[] = {
    "-*-lucida-medium-r-normal-*-*-240-*-*-*-*-iso8859-*",
    "-adobe-times-*-*-*-*-*-*-*-*-*-*-*-*",
    "-*-helvetica-*-*-*-*-*-*-*-*-*-*-*-*",
    "fixed",
};

const char *const kFontDirs[] = {
    "/usr/share/fonts/X11/misc", "/usr/share/fonts/X11/75dpi", "/usr/share/fonts/X11/100dpi",
    "/usr/share/fonts/X11/Type1",
};

// Reads Xvfb's display number from the -displayfd pipe; -1 on timeout or early exit.
int read_display_number(int fd, milliseconds timeout)
{
    std::string text;
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (text.find('\n') == std::string::npos) {
        auto left = std::chrono::duration_cast<milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return -1;
        pollfd p{fd, POLLIN, 0};
        int r = ::poll(&p, 1, int(left.count()));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return -1;
        char buf[64];
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0)
            return -1;
        text.append(buf, size_t(n));
    }
    try {
        return std::stoi(text);
    } catch (...) {
        return -1;
    }
}

}  // namespace

XServer::XServer() : XServer(24) {}

XServer::XServer(int depth, int visual_class)
{
    screen_args_ = {"-screen", "0", "1024x768x" + std::to_string(depth)};
    if (visual_class >= 0)
        screen_args_.insert(screen_args_.end(), {"-cc", std::to_string(visual_class)});
    XSetErrorHandler(ignore_x_errors);
    start({});
    std::vector<std::string> missing = missing_fonts();
    if (!missing.empty()) {
        // The server's default path lacks them: name the installed font directories.
        std::string fp;
        for (const char *d : kFontDirs)
            if (file_exists(d))
                fp += (fp.empty() ? "" : ",") + std::string(d);
        stop();
        start({"-fp", fp});
        missing = missing_fonts();
        if (!missing.empty()) {
            std::string list;
            for (const auto &m : missing)
                list += "\n  " + m;
            stop();
            throw std::runtime_error("Xvfb lacks core fonts (install xfonts-base, "
                                     "xfonts-75dpi, xfonts-100dpi):" + list);
        }
    }
}

XServer::~XServer()
{
    stop();
}

void XServer::start(const std::vector<std::string> &extra_args)
{
    int fds[2];
    if (::pipe(fds) != 0)   // the write end must survive exec
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    std::vector<std::string> argv = {"Xvfb", "-displayfd", std::to_string(fds[1]),
                                     "-nolisten", "tcp"};
    argv.insert(argv.end(), screen_args_.begin(), screen_args_.end());
    argv.insert(argv.end(), extra_args.begin(), extra_args.end());
    try {
        xvfb_ = std::make_unique<Process>(argv, std::vector<std::pair<std::string, std::string>>{},
                                          "", dir_.file("xvfb.log"));
    } catch (...) {
        ::close(fds[0]);
        ::close(fds[1]);
        throw;
    }
    ::close(fds[1]);
    int num = read_display_number(fds[0], milliseconds(30000));
    ::close(fds[0]);
    if (num < 0) {
        std::string log = xvfb_->output();
        xvfb_.reset();
        throw std::runtime_error("Xvfb did not start: " + log);
    }
    name_ = ":" + std::to_string(num);
    wait_until([&] { return (dpy_ = XOpenDisplay(name_.c_str())) != nullptr; },
               milliseconds(10000), milliseconds(50));
    if (!dpy_) {
        xvfb_.reset();
        throw std::runtime_error("cannot connect to Xvfb at " + name_);
    }
    int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (XkbQueryExtension(dpy_, &opcode, &xkb_event_, &error, &major, &minor))
        XkbSelectEvents(dpy_, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
    else
        xkb_event_ = -1;
    XSync(dpy_, False);
}

void XServer::stop()
{
    editres_.reset();
    if (dpy_) {
        XCloseDisplay(dpy_);
        dpy_ = nullptr;
    }
    comm_window_ = 0;
    xvfb_.reset();   // TERM, then KILL
}

std::vector<std::string> XServer::missing_fonts() const
{
    std::vector<std::string> missing;
    for (const char *pattern : kRequiredFonts) {
        int n = 0;
        char **names = XListFonts(dpy_, pattern, 1, &n);
        if (names)
            XFreeFontNames(names);
        if (n == 0)
            missing.push_back(pattern);
    }
    return missing;
}

Rect XServer::screen() const
{
    int s = DefaultScreen(dpy_);
    return {0, 0, DisplayWidth(dpy_, s), DisplayHeight(dpy_, s)};
}

void XServer::sync() const
{
    XSync(dpy_, False);
}

}  // namespace zarn::test
