#include "raster/view_image.h"

#include "shell/per_display.h"

#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <cstdlib>
#include <memory>
#include <cstring>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace {

// One shared image, reused while drawings keep their size: memory stays flat.
struct SharedImage {
    Display *display = nullptr;
    bool tried = false;     // whether shared memory was tried on `display`
    bool usable = false;
    XShmSegmentInfo segment{};
    XImage *image = nullptr;
    Visual *visual = nullptr;
    int depth = 0;
};
SharedImage shared;

bool attach_failed = false;
int note_attach_error(Display *, XErrorEvent *)
{
    attach_failed = true;
    return 0;
}

// A display reached through a local socket; a TCP display may be another machine.
bool local_display(Display *display)
{
    const char *name = DisplayString(display);
    return name && (name[0] == ':' || std::strncmp(name, "unix:", 5) == 0 || name[0] == '/');
}

void drop_shared()
{
    if (shared.image) {
        XShmDetach(shared.display, &shared.segment);
        XDestroyImage(shared.image);   // frees the XImage only: data is the segment
        shmdt(shared.segment.shmaddr);
        shared.image = nullptr;
    }
}

XImage *make_shared(Display *display, Visual *visual, int depth, int cols, int rows)
{
    XImage *xi = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr,
                                 &shared.segment, static_cast<unsigned>(cols),
                                 static_cast<unsigned>(rows));
    if (!xi) return nullptr;
    const size_t bytes = static_cast<size_t>(xi->bytes_per_line) * static_cast<size_t>(rows);
    shared.segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (shared.segment.shmid < 0) { XDestroyImage(xi); return nullptr; }
    void *at = shmat(shared.segment.shmid, nullptr, 0);
    if (at == reinterpret_cast<void *>(-1)) {
        shmctl(shared.segment.shmid, IPC_RMID, nullptr);
        XDestroyImage(xi);
        return nullptr;
    }
    shared.segment.shmaddr = xi->data = static_cast<char *>(at);
    shared.segment.readOnly = True;
    // The server may refuse the segment (another user, or a server elsewhere): that is
    // known only after a round trip, taken once per image.
    attach_failed = false;
    XErrorHandler old = XSetErrorHandler(note_attach_error);
    const Status ok = XShmAttach(display, &shared.segment);
    XSync(display, False);
    XSetErrorHandler(old);
    // Marked for removal now, so the segment goes with the program however it ends.
    shmctl(shared.segment.shmid, IPC_RMID, nullptr);
    if (!ok || attach_failed) {
        xi->data = nullptr;
        XDestroyImage(xi);
        shmdt(at);
        return nullptr;
    }
    return xi;
}

// The shared image belongs to one display: it goes when that display closes (a display
// opened later at the same address never attached the segment) or another one draws.
struct SharedOwner {
    explicit SharedOwner(Display *d) : display(d) {}
    SharedOwner(const SharedOwner &) = delete;
    SharedOwner &operator=(const SharedOwner &) = delete;
    Display *display;
    ~SharedOwner()
    {
        if (shared.display != display) return;
        drop_shared();
        shared = SharedImage{};
    }
};
using SharedOwners = PerDisplay<SharedOwner>;

}  // namespace

XImage *view_image_take(Display *display, Visual *visual, int depth, int cols, int rows)
{
    if (shared.display != display) {
        SharedOwners::Erase([](const SharedOwner &) { return true; });
        drop_shared();
        shared = SharedImage{};
        shared.display = display;
        SharedOwners::Add(std::make_unique<SharedOwner>(display));
    }
    if (!shared.tried) {
        shared.tried = true;
        shared.usable = local_display(display) && XShmQueryExtension(display);
    }
    if (shared.usable) {
        if (shared.image && (shared.image->width != cols || shared.image->height != rows ||
                             shared.visual != visual || shared.depth != depth))
            drop_shared();
        if (!shared.image) {
            shared.image = make_shared(display, visual, depth, cols, rows);
            shared.visual = visual;
            shared.depth = depth;
            if (!shared.image) shared.usable = false;
        }
        if (shared.image) return shared.image;
    }
    const int pad = depth <= 8 ? 8 : depth <= 16 ? 16 : 32;
    XImage *xi = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                              static_cast<unsigned>(cols), static_cast<unsigned>(rows), pad, 0);
    if (!xi) return nullptr;
    xi->data = static_cast<char *>(std::malloc(static_cast<size_t>(xi->bytes_per_line) * rows));
    if (!xi->data) {
        XDestroyImage(xi);
        return nullptr;
    }
    return xi;
}

void view_image_put(Display *display, Drawable drawable, XImage *xi)
{
    GC gc = XCreateGC(display, drawable, 0, nullptr);
    const auto w = static_cast<unsigned>(xi->width), h = static_cast<unsigned>(xi->height);
    if (xi == shared.image) {
        XShmPutImage(display, drawable, gc, xi, 0, 0, 0, 0, w, h, False);
        // The next drawing writes into the same memory: the server must have read it.
        XSync(display, False);
    } else {
        XPutImage(display, drawable, gc, xi, 0, 0, 0, 0, w, h);
        XDestroyImage(xi);
    }
    XFreeGC(display, gc);
}
