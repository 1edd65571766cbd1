// File, Print Map: the visible map as a PostScript document, into the file or through the
// print command the profile names. The document is made in memory first, so a file is
// replaced whole or not at all and a command that fails is reported.
#include "base/replace_file.h"
#include "mapview/current_map.h"
#include "mapview/map_driver.h"
#include "print/print_job.h"
#include "print/print_notice.h"
#include "profile/settings.h"
#include "shell/app_state.h"
#include "shell/bell.h"
#include "shell/commands.h"
#include "shell/lifecycle.h"
#include "shell/messages.h"
#include "shell/mode.h"

#include <X11/Xutil.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The rectangle of the view from the top-left corner of the map's pixmap (an image map's
// picture from its corner, whatever the origin), as RGB; where the pixmap ends, the view's
// background.
bool pixmap_rgb(int width, int height, std::vector<uint8_t> &rgb)
{
    if (curmap.pixmap == None || !app.draw_w) return false;
    Display *dpy = XtDisplay(app.draw_w);
    Window root;
    int px, py;
    unsigned pw = 0, ph = 0, border, depth;
    if (!XGetGeometry(dpy, curmap.pixmap, &root, &px, &py, &pw, &ph, &border, &depth)) return false;
    rgb.assign(static_cast<size_t>(width) * height * 3, 0);
    for (size_t i = 0; i < rgb.size(); i += 3) rgb[i] = 0xD6, rgb[i + 1] = 0xE3, rgb[i + 2] = 0xFF;
    const unsigned w = std::min<unsigned>(pw, static_cast<unsigned>(width));
    const unsigned h = std::min<unsigned>(ph, static_cast<unsigned>(height));
    if (w == 0 || h == 0) return true;
    XImage *img = XGetImage(dpy, curmap.pixmap, 0, 0, w, h, AllPlanes, ZPixmap);
    if (!img) return false;
    const Colormap cmap = DefaultColormapOfScreen(XtScreen(app.draw_w));
    std::map<unsigned long, XColor> known;
    for (unsigned y = 0; y < h; ++y) {
        uint8_t *dst = &rgb[static_cast<size_t>(y) * width * 3];
        for (unsigned x = 0; x < w; ++x, dst += 3) {
            const unsigned long pixel = XGetPixel(img, static_cast<int>(x), static_cast<int>(y));
            auto it = known.find(pixel);
            if (it == known.end()) {
                XColor c{};
                c.pixel = pixel;
                XQueryColor(dpy, cmap, &c);
                it = known.emplace(pixel, c).first;
            }
            dst[0] = static_cast<uint8_t>(it->second.red >> 8);
            dst[1] = static_cast<uint8_t>(it->second.green >> 8);
            dst[2] = static_cast<uint8_t>(it->second.blue >> 8);
        }
    }
    XDestroyImage(img);
    return true;
}

// The document: header, the map's body from its driver (or its pixmap), trailer.
bool write_document(PrintJob &job)
{
    ps_write_header(job.out, current_document_info(curmap.title, app.res.pdebug));
    const MapDriver &drv = CurrentMapDriver();
    bool ok = false;
    if (drv.print) {
        ok = drv.print(job);
    } else {
        std::vector<uint8_t> rgb;
        if ((ok = pixmap_rgb(job.width, job.height, rgb))) print_raster_body(job, rgb.data());
    }
    if (ok) print_overlays(job);
    ps_write_trailer(job.out);
    return ok;
}

// Feeds the document to the print command and waits for it; 0, or the reason it failed.
std::string run_print_command(const std::string &command, const std::string &doc, int *err)
{
    *err = 0;
    // A command that ends early must not end the viewer through a broken pipe.
    struct sigaction ignore {}, old {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &old);
    std::string why;
    errno = 0;
    FILE *pipe = popen(command.c_str(), "w");
    if (!pipe) {
        *err = errno;
        why = "The print command could not be started:\n" + command;
    } else {
        const size_t n = std::fwrite(doc.data(), 1, doc.size(), pipe);
        const int write_err = (n != doc.size() || std::fflush(pipe) != 0) ? errno : 0;
        const int status = pclose(pipe);
        if (status == -1) {
            *err = errno;
            why = "The print command could not be waited for:\n" + command;
        } else if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
            why = "The print command could not be started:\n" + command;
        } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            why = "The print command failed (" +
                  (WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                     : "signal " + std::to_string(WTERMSIG(status))) +
                  "):\n" + command;
        } else if (write_err) {
            *err = write_err;
            why = "The print command did not take the whole document:\n" + command;
        }
    }
    sigaction(SIGPIPE, &old, nullptr);
    return why;
}

}  // namespace

void print_map()
{
    const char *profile = app.profile_path.c_str();
    PrintJob job;
    job.width = app.view_width;
    job.height = app.view_height;
    if (curmap.file.empty() || job.width <= 0 || job.height <= 0) {
        Bell();
        return;
    }
    const bool to_printer = ReadSetting(settings::kPrintDestination, profile) == "printer";
    job.paper = ReadSettingInt(settings::kPaperSize, profile);
    job.landscape = ReadSetting(settings::kPrintOrientation, profile) != "portrait";

    char *buf = nullptr;
    size_t len = 0;
    job.out = open_memstream(&buf, &len);
    if (!job.out) {
        error("Can't print!\n", errno);
        return;
    }
    SetViewCursor(1);
    const bool drawn = write_document(job);
    std::fclose(job.out);
    const std::string doc(buf ? buf : "", len);
    std::free(buf);
    SetViewCursor(0);
    if (!drawn) {
        error("Can't print!\nThe map could not be read for printing.", 0);
        return;
    }

    if (to_printer) {
        int err = 0;
        const std::string command = ReadSetting(settings::kPrintCommand, profile);
        const std::string why = run_print_command(command, doc, &err);
        if (!why.empty()) error(("Can't print!\n" + why).c_str(), err);
        else ShowPrintNotice(true, command);
        return;
    }
    const std::string path = ReadSetting(settings::kPrintFilename, profile);
    FileReplacement file(path);
    if (!file.Write(doc) || !file.Commit()) {
        error(("Can't print!\n" + path).c_str(), file.Error());
        return;
    }
    // A relative name is the working directory's: say which file that is.
    char cwd[4096];
    const bool relative = !path.empty() && path[0] != '/';
    ShowPrintNotice(false, relative && getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" + path : path);
}

namespace {
void print_cmd(Widget, XtPointer) { print_map(); }
}  // namespace

ZARN_REGISTRATION(print_registration) { RegisterCommand(CMD_PRINT_MAP, print_cmd); }
