#include "help/html_view.h"

#include "help/help_style.h"

#include <XmHTML/XmHTML.h>
#include <Xm/Xm.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

struct View {
    HtmlActivateProc activate;
    HtmlResolveProc resolve;
    HelpStyle style;
    std::string pending;
    // The display keeps pointers to its text resources instead of copies: they live here.
    std::string font_family, font_family_fixed, font_sizes;
};

std::map<Widget, View *> views;

View *view_of(Widget w)
{
    auto it = views.find(w);
    return it == views.end() ? nullptr : it->second;
}

void destroyed(Widget w, XtPointer, XtPointer)
{
    auto it = views.find(w);
    if (it != views.end()) {
        delete it->second;
        views.erase(it);
    }
}

void anchor_cb(Widget w, XtPointer, XtPointer call)
{
    auto *cbs = static_cast<XmHTMLAnchorCallbackStruct *>(call);
    cbs->doit = False;   // every target goes to the help window, fragments included
    View *v = view_of(w);
    if (v && v->activate && cbs->href)
        v->activate(cbs->href);
}

XmImageInfo *image_proc(Widget w, String source, Dimension, Dimension, XtPointer)
{
    View *v = view_of(w);
    const char *data = nullptr;
    size_t size = 0;
    const bool found = v && v->resolve && source && v->resolve(source, &data, &size);
    XmImageInfo *info = nullptr;
    if (found)
        info = XmHTMLImageDefaultProc(w, source, reinterpret_cast<unsigned char *>(const_cast<char *>(data)),
                                      static_cast<int>(size));
    if (!info) {
        std::fprintf(stderr, "Error reading help pixmap %s!\n", source ? source : "");
        // Without an image the display draws its broken-image icon and warns again: a
        // transparent pixel takes the missing picture's place.
        static const char kNothing[] = "/* XPM */\nstatic char *n[] = {\"1 1 1 1\", \". c None\", \".\"};\n";
        info = XmHTMLImageDefaultProc(w, const_cast<char *>("none.xpm"),
                                      reinterpret_cast<unsigned char *>(const_cast<char *>(kNothing)),
                                      static_cast<int>(sizeof kNothing - 1));
    }
    return info;
}

// The "*style" resource of the display, looked up along the widget's own path.
std::string style_resource(Widget w)
{
    String value = nullptr;
    XtResource r = {const_cast<char *>("style"), const_cast<char *>("Style"), XtRString,
                    sizeof(String), 0, XtRString, nullptr};
    XtGetApplicationResources(w, &value, &r, 1, nullptr, 0);
    return value ? value : "";
}

// Colours only: their converted values are pixels, so the text need not outlive the call.
void set_colour(Widget w, const char *resource, const std::string &value)
{
    if (!value.empty())
        XtVaSetValues(w, XtVaTypedArg, resource, XmRString, value.c_str(),
                      static_cast<int>(value.size() + 1), nullptr);
}

// X's core font sizes; a relative size ("+2") steps along them from the body's size.
std::string font_sizes(const HelpStyle &s)
{
    static const int ladder[] = {8, 10, 12, 14, 18, 24};
    constexpr int steps = static_cast<int>(sizeof ladder / sizeof ladder[0]);
    int base = std::atoi(s.value("BODY", "font-size").c_str());
    if (base <= 0)
        base = 12;
    int at = 0;
    while (at + 1 < steps && ladder[at] < base)
        ++at;
    auto sized = [&](const char *element) {
        const std::string v = s.value(element, "font-size");
        if (v.empty())
            return ladder[at];
        if (v[0] == '+' || v[0] == '-') {
            int i = at + std::atoi(v.c_str());
            return ladder[i < 0 ? 0 : (i >= steps ? steps - 1 : i)];
        }
        int n = std::atoi(v.c_str());
        return n > 0 ? n : ladder[at];
    };
    // XmHTML's order: body, sub- and superscript, then H1 to H6.
    std::string out = std::to_string(base) + "," + std::to_string(ladder[at > 0 ? at - 1 : 0]);
    for (const char *h : {"H1", "H2", "H3", "H4", "H5", "H6"})
        out += "," + std::to_string(sized(h));
    return out;
}

void apply_style(Widget w, View &v)
{
    const HelpStyle &s = v.style;
    set_colour(w, XmNforeground, s.value("BODY", "color"));
    set_colour(w, XmNbackground, s.value("BODY", "background-color"));
    set_colour(w, XmNanchorForeground, s.value("A", "color"));
    set_colour(w, XmNanchorVisitedForeground, s.value("A", "color"));
    if (s.value("A", "text-decoration") == "none")
        XtVaSetValues(w, XmNanchorUnderlineType, XmNO_LINE, XmNanchorVisitedUnderlineType,
                      XmNO_LINE, nullptr);
    const std::string family = s.value("BODY", "font-family");
    if (!family.empty()) {
        v.font_family = "adobe-" + family + "-normal-*";
        XtVaSetValues(w, XmNfontFamily, v.font_family.c_str(), nullptr);
    }
    const std::string fixed = s.value("TT", "font-family");
    if (!fixed.empty()) {
        v.font_family_fixed = "adobe-" + fixed + "-normal-*";
        XtVaSetValues(w, XmNfontFamilyFixed, v.font_family_fixed.c_str(), nullptr);
    }
    v.font_sizes = font_sizes(s);
    XtVaSetValues(w, XmNfontSizeList, v.font_sizes.c_str(), nullptr);
}

}  // namespace

Widget HtmlViewCreate(Widget parent, const char *name, Cursor active_cursor,
                      HtmlActivateProc activate, HtmlResolveProc resolve)
{
    Widget w = XtVaCreateWidget(name, xmHTMLWidgetClass, parent, XmNanchorCursor, active_cursor,
                                XmNanchorDisplayCursor, True, XmNanchorButtons, False,
                                XmNimageProc, image_proc,
                                XmNenableBadHTMLWarnings, XmHTML_NONE, nullptr);
    auto *v = new View{activate, resolve, HelpStyle(style_resource(w)), {}, {}, {}, {}};
    views[w] = v;
    XtAddCallback(w, XmNdestroyCallback, destroyed, nullptr);
    XtAddCallback(w, XmNactivateCallback, anchor_cb, nullptr);
    apply_style(w, *v);
    XtManageChild(w);
    return w;
}

void HtmlViewAddText(Widget view, const char *text, size_t length)
{
    View *v = view_of(view);
    if (!v)
        return;
    if (text) {
        v->pending.append(text, length);
        return;
    }
    const std::string page = HelpStyledPage(v->pending, v->style);
    v->pending.clear();
    v->pending.shrink_to_fit();
    XmHTMLTextSetStringWithLength(view, const_cast<char *>(page.c_str()), page.size());
}
