// Events the test's own connection receives: bell notifications (XKB), the PRIMARY
// selection's text (what a user selected, as a paste would get it) and the selection
// traffic of the editres protocol, through which a toolkit program lists its widget tree
// (names, classes, windows). The program answers it because its shell carries the editres
// handler.
#include "tests/harness/harness.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <thread>

namespace zarn::test {

struct XServer::Editres {
    Atom editres = 0, command = 0, protocol = 0, client_value = 0, comm = 0, reply_prop = 0;
    std::string request;               // the command bytes we hand over on request
    bool request_pending = false;      // waiting for the program to fetch the command
    bool reply_ready = false;          // the program owns the selection: ask for the answer
    std::optional<std::string> reply;  // the answer's bytes
    bool failed = false;
    unsigned char ident = 0;
};

void XServer::EditresDeleter::operator()(Editres *e) const
{
    delete e;
}

void XServer::pump()
{
    while (XPending(dpy_)) {
        XEvent ev;
        XNextEvent(dpy_, &ev);
        if (xkb_event_ >= 0 && ev.type == xkb_event_) {
            auto *xkb = reinterpret_cast<XkbAnyEvent *>(&ev);
            if (xkb->xkb_type == XkbBellNotify)
                ++bells_;
            continue;
        }
        if (ev.type == SelectionNotify && ev.xselection.selection == XA_PRIMARY &&
            ev.xselection.requestor == comm_window_ && primary_pending_) {
            primary_pending_ = false;
            Atom type = 0;
            int format = 0;
            unsigned long n = 0, after = 0;
            unsigned char *data = nullptr;
            if (ev.xselection.property != None &&
                XGetWindowProperty(dpy_, comm_window_, ev.xselection.property, 0, 1 << 24, True,
                                   AnyPropertyType, &type, &format, &n, &after, &data) == Success &&
                type == XA_STRING && format == 8)
                primary_text_ = std::string(reinterpret_cast<char *>(data), n);
            if (data)
                XFree(data);   // INCR (a selection of megabytes) is not needed by a test
            continue;
        }
        if (!editres_)
            continue;
        Editres &e = *editres_;
        if (ev.type == SelectionRequest && ev.xselectionrequest.selection == e.comm) {
            // The program fetches the command we announced.
            XSelectionRequestEvent &rq = ev.xselectionrequest;
            XEvent note{};
            note.xselection.type = SelectionNotify;
            note.xselection.requestor = rq.requestor;
            note.xselection.selection = rq.selection;
            note.xselection.target = rq.target;
            note.xselection.time = rq.time;
            note.xselection.property = None;
            if (rq.target == e.command && e.request_pending) {
                Atom prop = rq.property != None ? rq.property : rq.target;
                XChangeProperty(dpy_, rq.requestor, prop, e.protocol, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char *>(e.request.data()),
                                int(e.request.size()));
                note.xselection.property = prop;
                e.request_pending = false;
            }
            XSendEvent(dpy_, rq.requestor, False, NoEventMask, &note);
            XFlush(dpy_);
        } else if (ev.type == SelectionClear && ev.xselectionclear.selection == e.comm) {
            // The program took the selection over: its answer is ready.
            e.reply_ready = true;
            XConvertSelection(dpy_, e.comm, e.client_value, e.reply_prop, comm_window_,
                              CurrentTime);
            XFlush(dpy_);
        } else if (ev.type == SelectionNotify && ev.xselection.selection == e.comm) {
            if (ev.xselection.property == None) {
                e.failed = true;
                continue;
            }
            Atom type = 0;
            int format = 0;
            unsigned long n = 0, after = 0;
            unsigned char *data = nullptr;
            if (XGetWindowProperty(dpy_, comm_window_, e.reply_prop, 0, 1 << 24, True,
                                   AnyPropertyType, &type, &format, &n, &after, &data) ==
                    Success &&
                type == e.protocol && format == 8) {
                e.reply = std::string(reinterpret_cast<char *>(data), n);
            } else {
                e.failed = true;   // INCR transfers are not needed for a widget tree
            }
            if (data)
                XFree(data);
        }
    }
}

int XServer::bells()
{
    XSync(dpy_, False);
    pump();
    return bells_;
}

namespace {

// Big-endian reader over a reply; any read past the end marks it bad.
struct Reader {
    const std::string &s;
    size_t pos = 0;
    bool bad = false;
    uint64_t get(int bytes)
    {
        uint64_t v = 0;
        if (pos + size_t(bytes) > s.size()) {
            bad = true;
            pos = s.size();
            return 0;
        }
        for (int i = 0; i < bytes; ++i)
            v = (v << 8) | static_cast<unsigned char>(s[pos++]);
        return v;
    }
    std::string str()
    {
        size_t len = size_t(get(2));
        if (bad || pos + len > s.size()) {
            bad = true;
            return {};
        }
        std::string out = s.substr(pos, len);
        pos += len;
        return out;
    }
};

// Widget and window ids are 4 bytes up to protocol version 5, 8 bytes from version 6.
WidgetTree parse_tree(const std::string &data, int id_bytes)
{
    WidgetTree tree;
    Reader r{data};
    size_t count = size_t(r.get(2));
    std::map<uint64_t, int> index;
    for (size_t i = 0; i < count && !r.bad; ++i) {
        size_t depth = size_t(r.get(2));
        std::vector<uint64_t> ids;
        for (size_t k = 0; k < depth && !r.bad; ++k)
            ids.push_back(r.get(id_bytes));
        WidgetInfo w;
        w.name = r.str();
        w.cls = r.str();
        w.window = XWindow(r.get(id_bytes));
        if (r.bad || ids.empty())
            break;
        if (ids.size() >= 2) {
            auto it = index.find(ids[ids.size() - 2]);
            if (it != index.end()) {
                w.parent = it->second;
                w.path = tree.nodes[size_t(it->second)].path + "." + w.name;
            }
        }
        if (w.path.empty())
            w.path = w.name;
        index[ids.back()] = int(tree.nodes.size());
        tree.nodes.push_back(std::move(w));
    }
    if (r.bad)
        tree.nodes.clear();
    return tree;
}

}  // namespace

void XServer::make_comm_window()
{
    if (!comm_window_)
        comm_window_ = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), -10, -10, 1, 1, 0, 0, 0);
}

std::optional<std::string> XServer::primary_selection(milliseconds timeout)
{
    make_comm_window();
    primary_text_.reset();
    primary_pending_ = true;
    XConvertSelection(dpy_, XA_PRIMARY, XA_STRING, XInternAtom(dpy_, "ZARN_HARNESS_PRIMARY", False),
                      comm_window_, CurrentTime);
    XFlush(dpy_);
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (primary_pending_ && std::chrono::steady_clock::now() < end) {
        pump();
        if (primary_pending_)
            std::this_thread::sleep_for(milliseconds(5));
    }
    primary_pending_ = false;
    return primary_text_;
}

WidgetTree XServer::widget_tree(XWindow shell, milliseconds timeout)
{
    if (!editres_) {
        editres_.reset(new Editres);
        Editres &e = *editres_;
        e.editres = XInternAtom(dpy_, "Editres", False);
        e.command = XInternAtom(dpy_, "EditresCommand", False);
        e.protocol = XInternAtom(dpy_, "EditresProtocol", False);
        e.client_value = XInternAtom(dpy_, "EditresClientVal", False);
        e.comm = XInternAtom(dpy_, "EditresComm", False);
        e.reply_prop = XInternAtom(dpy_, "ZARN_HARNESS_EDITRES", False);
        make_comm_window();
    }
    Editres &e = *editres_;
    const auto end = std::chrono::steady_clock::now() + timeout;
    int version = 5;   // libXmu before 1.1.4; a newer one says which it speaks
    for (int attempt = 0; attempt < 3; ++attempt) {
        e.ident = static_cast<unsigned char>(e.ident == 255 ? 1 : e.ident + 1);
        e.request.assign(6, '\0');
        e.request[0] = char(e.ident);
        e.request[1] = 0;   // SendWidgetTree, no data: length 0
        e.request_pending = true;
        e.reply_ready = false;
        e.reply.reset();
        e.failed = false;
        XSetSelectionOwner(dpy_, e.comm, comm_window_, CurrentTime);

        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = shell;
        ev.xclient.message_type = e.editres;
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = CurrentTime;
        ev.xclient.data.l[1] = long(e.comm);
        ev.xclient.data.l[2] = e.ident;
        ev.xclient.data.l[3] = version;
        XSendEvent(dpy_, shell, False, NoEventMask, &ev);
        XFlush(dpy_);

        while (!e.reply && !e.failed && std::chrono::steady_clock::now() < end) {
            pump();
            if (!e.reply && !e.failed)
                std::this_thread::sleep_for(milliseconds(5));
        }
        if (!e.reply || e.reply->size() < 6)
            return {};
        Reader r{*e.reply};
        unsigned ident = unsigned(r.get(1)), kind = unsigned(r.get(1));
        size_t len = size_t(r.get(4));
        if (ident != e.ident)
            continue;
        std::string body = e.reply->substr(6, len);
        if (kind == 2 && !body.empty()) {   // protocol mismatch: try the version offered
            version = static_cast<unsigned char>(body[0]);
            continue;
        }
        if (kind != 0)
            return {};
        return parse_tree(body, version >= 6 ? 8 : 4);
    }
    return {};
}

const WidgetInfo *WidgetTree::find(const std::string &name) const
{
    auto all = find_all(name);
    return all.empty() ? nullptr : all.front();
}

std::vector<const WidgetInfo *> WidgetTree::find_all(const std::string &name) const
{
    std::vector<const WidgetInfo *> out;
    const bool dotted = name.find('.') != std::string::npos;
    for (const auto &w : nodes) {
        if (!dotted ? w.name == name
                    : (w.path == name || (w.path.size() > name.size() &&
                                          w.path.compare(w.path.size() - name.size(),
                                                         name.size(), name) == 0 &&
                                          w.path[w.path.size() - name.size() - 1] == '.')))
            out.push_back(&w);
    }
    return out;
}

std::vector<const WidgetInfo *> WidgetTree::children(const WidgetInfo &w) const
{
    std::vector<const WidgetInfo *> out;
    int idx = int(&w - nodes.data());
    for (const auto &n : nodes)
        if (n.parent == idx)
            out.push_back(&n);
    return out;
}

}  // namespace zarn::test
