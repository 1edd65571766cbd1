// XmTab manager class. Only the current page is managed and mapped; every other child is kept
// unmanaged, so the toolkit never maps two pages on top of each other.
#include "widgets/tab.h"

#include <Xm/ManagerP.h>
#include <Xm/XmP.h>

#include <algorithm>

namespace {

struct TabPart {
    XtCallbackList value_changed;
    XmRenderTable font_list;
    Boolean resize_children;
    Dimension margin_width;
    Dimension margin_height;
    Widget current;
    Dimension tab_height;  // H
    GC label_gc;
    GC top_gc;             // shadow colours at shadowThickness line width
    GC bottom_gc;
};

struct TabRec {
    CorePart core;
    CompositePart composite;
    ConstraintPart constraint;
    XmManagerPart manager;
    TabPart tab;
};

struct TabConstraintPart {
    XmString label;   // our copy of "tabLabel", or none
    XmString shown;   // what the tab shows: the label or the widget name
    Position x, y;
    Dimension width, height;
};

struct TabConstraintRec {
    XmManagerConstraintPart manager;
    TabConstraintPart tab;
};

struct TabClassPart {
    XtPointer extension;
};

struct TabClassRec {
    CoreClassPart core_class;
    CompositeClassPart composite_class;
    ConstraintClassPart constraint_class;
    XmManagerClassPart manager_class;
    TabClassPart tab_class;
};

TabRec *as_tab(Widget w) { return reinterpret_cast<TabRec *>(w); }
TabConstraintPart &constraint_of(Widget child)
{
    return reinterpret_cast<TabConstraintRec *>(child->core.constraints)->tab;
}

Dimension clamp_dim(int v) { return static_cast<Dimension>(std::clamp(v, 1, 32767)); }

template <typename F>
void for_each_child(Widget w, F f)
{
    CompositeWidget cw = reinterpret_cast<CompositeWidget>(w);
    for (Cardinal i = 0; i < cw->composite.num_children; ++i) {
        Widget c = cw->composite.children[i];
        if (!c->core.being_destroyed) f(c);
    }
}

int shadow(Widget w) { return as_tab(w)->manager.shadow_thickness; }

// Horizontal and vertical border around the page area, on each side.
int border_x(Widget w) { return shadow(w) + as_tab(w)->tab.margin_width + 1; }
int border_y(Widget w) { return shadow(w) + as_tab(w)->tab.margin_height + 1; }
int page_x(Widget w) { return border_x(w); }
int page_y(Widget w) { return as_tab(w)->tab.margin_height + as_tab(w)->tab.tab_height + shadow(w) + 1; }

struct Size {
    int width;
    int height;
};

Size page_area(Widget w)
{
    int width = w->core.width - 2 * border_x(w);
    int height = w->core.height - 2 * border_y(w) - as_tab(w)->tab.tab_height;
    return {std::max(width, 1), std::max(height, 1)};
}

// Tab rectangles from the label extents; returns the right end of the tab row.
int place_tabs(Widget w)
{
    TabPart &t = as_tab(w)->tab;
    Dimension w0 = 0, h0 = 0;
    XmString zero = XmStringCreateLocalized(const_cast<char *>("0"));
    XmStringExtent(t.font_list, zero, &w0, &h0);
    XmStringFree(zero);
    int tallest = 0;
    for_each_child(w, [&](Widget c) {
        Dimension lw = 0, lh = 0;
        XmStringExtent(t.font_list, constraint_of(c).shown, &lw, &lh);
        constraint_of(c).width = static_cast<Dimension>(lw + 2 * w0);
        tallest = std::max<int>(tallest, lh);
    });
    t.tab_height = static_cast<Dimension>(tallest + h0 / 2);
    // More tabs than the row holds at their padding (a dialog of fixed width that features
    // added pages to): the padding shrinks, to no less than a pixel a side, so every label
    // keeps a tab of its own on the widget.
    // The row can show no further than the parent does.
    int limit = w->core.width;
    if (XtParent(w) && XtParent(w)->core.width > 0)
        limit = std::min<int>(limit, XtParent(w)->core.width - std::max<int>(w->core.x, 0));
    if (limit > 0) {
        int natural = 2 * t.margin_width, count = 0;
        for_each_child(w, [&](Widget c) {
            natural += constraint_of(c).width + shadow(w) / 2;
            ++count;
        });
        const int over = natural - limit;
        if (over > 0 && count > 0) {
            const int cut = std::min<int>((over + count - 1) / count, 2 * w0 - 2);
            for_each_child(w, [&](Widget c) {
                constraint_of(c).width = static_cast<Dimension>(constraint_of(c).width - cut);
            });
        }
    }
    int x = t.margin_width;
    int right = x;
    for_each_child(w, [&](Widget c) {
        TabConstraintPart &k = constraint_of(c);
        k.x = static_cast<Position>(x);
        k.y = static_cast<Position>(t.margin_height);
        k.height = t.tab_height;
        right = x + k.width;
        x = right + shadow(w) / 2;
    });
    return right + t.margin_width;
}

Size preferred(Widget w)
{
    int row = place_tabs(w);
    int widest = 0, tallest = 0;
    for_each_child(w, [&](Widget c) {
        XtWidgetGeometry pref{};
        XtQueryGeometry(c, nullptr, &pref);
        int pw = (pref.request_mode & CWWidth) ? pref.width : c->core.width;
        int ph = (pref.request_mode & CWHeight) ? pref.height : c->core.height;
        widest = std::max(widest, pw + 2 * static_cast<int>(c->core.border_width));
        tallest = std::max(tallest, ph + 2 * static_cast<int>(c->core.border_width));
    });
    int width = std::max(2 * border_x(w) + widest, row);
    int height = 2 * border_y(w) + as_tab(w)->tab.tab_height + tallest;
    return {clamp_dim(width), clamp_dim(height)};
}

void layout(Widget w)
{
    place_tabs(w);
    const Size area = page_area(w);
    const Boolean fill = as_tab(w)->tab.resize_children;
    for_each_child(w, [&](Widget c) {
        int bw2 = 2 * c->core.border_width;
        int width = fill ? area.width - bw2 : std::min<int>(c->core.width, area.width - bw2);
        int height = fill ? area.height - bw2 : std::min<int>(c->core.height, area.height - bw2);
        XmeConfigureObject(c, static_cast<Position>(page_x(w)), static_cast<Position>(page_y(w)),
                           clamp_dim(width), clamp_dim(height), c->core.border_width);
    });
}

void redraw(Widget w)
{
    if (XtIsRealized(w)) XClearArea(XtDisplay(w), XtWindow(w), 0, 0, 0, 0, True);
}

// Ask the parent for the preferred size (taking its compromise), then lay out and redraw.
void relayout(Widget w)
{
    Size want = preferred(w);
    if (want.width != w->core.width || want.height != w->core.height) {
        Dimension rw = 0, rh = 0;
        if (XtMakeResizeRequest(w, static_cast<Dimension>(want.width),
                                static_cast<Dimension>(want.height), &rw, &rh) == XtGeometryAlmost)
            XtMakeResizeRequest(w, rw, rh, nullptr, nullptr);
    }
    layout(w);
    redraw(w);
}

// ---- drawing ----

void make_label_gc(Widget w)
{
    XGCValues v{};
    v.foreground = as_tab(w)->manager.foreground;
    v.background = w->core.background_pixel;
    // XmStringDraw sets the font itself, so the font stays a changeable part of this GC.
    as_tab(w)->tab.label_gc = XtAllocateGC(w, 0, GCForeground | GCBackground, &v, GCFont, 0);
}

void make_shadow_gcs(Widget w)
{
    TabRec *t = as_tab(w);
    XGCValues v{};
    v.line_width = std::max(1, static_cast<int>(t->manager.shadow_thickness));
    v.cap_style = CapProjecting;
    v.foreground = t->manager.top_shadow_color;
    t->tab.top_gc = XtGetGC(w, GCForeground | GCLineWidth | GCCapStyle, &v);
    v.foreground = t->manager.bottom_shadow_color;
    t->tab.bottom_gc = XtGetGC(w, GCForeground | GCLineWidth | GCCapStyle, &v);
}

void release_shadow_gcs(Widget w)
{
    XtReleaseGC(w, as_tab(w)->tab.top_gc);
    XtReleaseGC(w, as_tab(w)->tab.bottom_gc);
}

// One tab outline with bevelled upper corners; lines run half their width inside the tab.
void draw_tab(Widget w, Widget child, int lift)
{
    Display *dpy = XtDisplay(w);
    Window win = XtWindow(w);
    const TabPart &t = as_tab(w)->tab;
    const TabConstraintPart &k = constraint_of(child);
    const int st = std::max(1, shadow(w));
    const int half = st / 2, far_half = st - 1 - st / 2;
    const int slant = k.height / 8;
    const int left = k.x + half, right = k.x + k.width - 1 - far_half;
    const int top = k.y - lift + half, bottom = k.y + k.height - 1 + (lift > 0 ? st : 0);
    XPoint upper[] = {{static_cast<short>(left), static_cast<short>(bottom)},
                      {static_cast<short>(left), static_cast<short>(top + slant)},
                      {static_cast<short>(left + slant), static_cast<short>(top)},
                      {static_cast<short>(right - slant), static_cast<short>(top)}};
    XDrawLines(dpy, win, t.top_gc, upper, 4, CoordModeOrigin);
    XPoint side[] = {{static_cast<short>(right - slant), static_cast<short>(top)},
                     {static_cast<short>(right), static_cast<short>(top + slant)},
                     {static_cast<short>(right), static_cast<short>(bottom)}};
    XDrawLines(dpy, win, t.bottom_gc, side, 3, CoordModeOrigin);
    Dimension lw = 0, lh = 0;
    XmStringExtent(t.font_list, k.shown, &lw, &lh);
    int ly = k.y - lift + (k.height - lh) / 2;
    XmStringDraw(dpy, win, t.font_list, k.shown, t.label_gc, k.x, static_cast<Position>(ly),
                 k.width, XmALIGNMENT_CENTER, XmSTRING_DIRECTION_L_TO_R, nullptr);
}

void draw(Widget w)
{
    if (!XtIsRealized(w)) return;
    Display *dpy = XtDisplay(w);
    Window win = XtWindow(w);
    const TabPart &t = as_tab(w)->tab;
    XClearWindow(dpy, win);
    for_each_child(w, [&](Widget c) {
        if (c != t.current) draw_tab(w, c, 0);
    });
    const int lift = std::min<int>(t.tab_height / 10, t.margin_height);
    if (t.current) draw_tab(w, t.current, lift);

    // The frame around the page area; its top edge stays open under the current tab.
    const int st = std::max(1, shadow(w));
    const int half = st / 2, far_half = st - 1 - st / 2;
    const int left = t.margin_width + half;
    const int right = w->core.width - t.margin_width - 1 - far_half;
    const int top = t.margin_height + t.tab_height + half;
    const int bottom = w->core.height - t.margin_height - 1 - far_half;
    if (right <= left || bottom <= top) return;
    XDrawLine(dpy, win, t.top_gc, left, top, left, bottom);
    if (t.current) {
        const TabConstraintPart &k = constraint_of(t.current);
        const int open_from = k.x + st, open_to = k.x + k.width - 1 - st;
        if (open_from > left) XDrawLine(dpy, win, t.top_gc, left, top, open_from - 1, top);
        if (open_to < right) XDrawLine(dpy, win, t.top_gc, open_to + 1, top, right, top);
    } else {
        XDrawLine(dpy, win, t.top_gc, left, top, right, top);
    }
    XDrawLine(dpy, win, t.bottom_gc, left, bottom, right, bottom);
    XDrawLine(dpy, win, t.bottom_gc, right, top, right, bottom);
}

// ---- pages ----

void notify(Widget w, XEvent *event, Widget child)
{
    XmTabCallbackStruct cb{XmCR_VALUE_CHANGED, event, child, XmStringCopy(constraint_of(child).shown)};
    XtCallCallbackList(w, as_tab(w)->tab.value_changed, &cb);
    XmStringFree(cb.label);
}

void make_current(Widget w, Widget child)
{
    TabPart &t = as_tab(w)->tab;
    if (t.current && XtIsRealized(t.current)) XtUnmapWidget(t.current);
    t.current = child;
    XtSetMappedWhenManaged(child, True);
    if (XtIsManaged(child)) {
        if (XtIsRealized(child)) XtMapWidget(child);
    } else {
        XtManageChild(child);
    }
    draw(w);
}

// ---- class procedures ----

void initialize(Widget, Widget w, ArgList, Cardinal *)
{
    TabPart &t = as_tab(w)->tab;
    t.current = nullptr;
    t.tab_height = 0;
    t.font_list = t.font_list ? XmRenderTableCopy(t.font_list, nullptr, 0)
                              : XmRenderTableCopy(XmeGetDefaultRenderTable(w, XmLABEL_FONTLIST),
                                                  nullptr, 0);
    make_label_gc(w);
    make_shadow_gcs(w);
    if (w->core.width == 0) w->core.width = 1;
    if (w->core.height == 0) w->core.height = 1;
}

void destroy(Widget w)
{
    XtReleaseGC(w, as_tab(w)->tab.label_gc);
    release_shadow_gcs(w);
    XmRenderTableFree(as_tab(w)->tab.font_list);
}

void resize(Widget w)
{
    layout(w);
    redraw(w);
}

void expose(Widget w, XEvent *event, Region region)
{
    draw(w);
    XmeRedisplayGadgets(w, event, region);
}

Boolean set_values(Widget old_w, Widget, Widget new_w, ArgList, Cardinal *)
{
    TabRec *was = as_tab(old_w);
    TabRec *now = as_tab(new_w);
    Boolean again = False;
    if (was->tab.font_list != now->tab.font_list) {
        now->tab.font_list = now->tab.font_list
                                 ? XmRenderTableCopy(now->tab.font_list, nullptr, 0)
                                 : XmRenderTableCopy(XmeGetDefaultRenderTable(new_w, XmLABEL_FONTLIST),
                                                     nullptr, 0);
        XmRenderTableFree(was->tab.font_list);
        again = True;
    }
    if (was->manager.foreground != now->manager.foreground ||
        old_w->core.background_pixel != new_w->core.background_pixel) {
        XtReleaseGC(new_w, now->tab.label_gc);
        make_label_gc(new_w);
        redraw(new_w);
    }
    if (was->manager.shadow_thickness != now->manager.shadow_thickness ||
        was->manager.top_shadow_color != now->manager.top_shadow_color ||
        was->manager.bottom_shadow_color != now->manager.bottom_shadow_color) {
        release_shadow_gcs(new_w);
        make_shadow_gcs(new_w);
        if (was->manager.shadow_thickness != now->manager.shadow_thickness) again = True;
        redraw(new_w);
    }
    if (was->tab.margin_width != now->tab.margin_width ||
        was->tab.margin_height != now->tab.margin_height ||
        was->tab.resize_children != now->tab.resize_children)
        again = True;
    if (again) relayout(new_w);
    return False;
}

XtGeometryResult query_geometry(Widget w, XtWidgetGeometry *intended, XtWidgetGeometry *answer)
{
    Size want = preferred(w);
    answer->request_mode = CWWidth | CWHeight;
    answer->width = static_cast<Dimension>(want.width);
    answer->height = static_cast<Dimension>(want.height);
    if ((intended->request_mode & (CWWidth | CWHeight)) == (CWWidth | CWHeight) &&
        intended->width == want.width && intended->height == want.height)
        return XtGeometryYes;
    if (want.width == w->core.width && want.height == w->core.height)
        return XtGeometryNo;
    return XtGeometryAlmost;
}

// A page may have any size up to the page area; a larger request is answered with the area.
XtGeometryResult geometry_manager(Widget child, XtWidgetGeometry *request, XtWidgetGeometry *reply)
{
    Widget w = XtParent(child);
    if (((request->request_mode & CWX) && request->x != page_x(w)) ||
        ((request->request_mode & CWY) && request->y != page_y(w)))
        return XtGeometryNo;
    const Size area = page_area(w);
    int bw = (request->request_mode & CWBorderWidth) ? request->border_width : child->core.border_width;
    int width = (request->request_mode & CWWidth) ? request->width : child->core.width;
    int height = (request->request_mode & CWHeight) ? request->height : child->core.height;
    if (width + 2 * bw > area.width || height + 2 * bw > area.height) {
        reply->request_mode = CWWidth | CWHeight;
        reply->width = clamp_dim(area.width - 2 * bw);
        reply->height = clamp_dim(area.height - 2 * bw);
        return XtGeometryAlmost;
    }
    if (request->request_mode & XtCWQueryOnly) return XtGeometryYes;
    child->core.width = static_cast<Dimension>(width);
    child->core.height = static_cast<Dimension>(height);
    child->core.border_width = static_cast<Dimension>(bw);
    return XtGeometryYes;
}

void change_managed(Widget w)
{
    TabPart &t = as_tab(w)->tab;
    for_each_child(w, [&](Widget c) {
        if (c == t.current || !c->core.managed) return;
        // Marked, not unmanaged through the toolkit: that would call us again. Not mapped when
        // managed, so the toolkit's own mapping after this call leaves it hidden.
        c->core.managed = False;
        c->core.mapped_when_managed = False;
        if (XtIsRealized(c)) XtUnmapWidget(c);
    });
    relayout(w);
    XmeNavigChangeManaged(w);
}

void insert_child(Widget child)
{
    Widget w = XtParent(child);
    reinterpret_cast<CompositeWidgetClass>(&xmManagerClassRec)->composite_class.insert_child(child);
    TabPart &t = as_tab(w)->tab;
    if (!t.current) t.current = child;
    else child->core.mapped_when_managed = False;
}

void delete_child(Widget child)
{
    Widget w = XtParent(child);
    reinterpret_cast<CompositeWidgetClass>(&xmManagerClassRec)->composite_class.delete_child(child);
    TabPart &t = as_tab(w)->tab;
    if (t.current != child) {
        if (!w->core.being_destroyed) relayout(w);
        return;
    }
    t.current = nullptr;
    if (w->core.being_destroyed) return;
    Widget first = nullptr;
    for_each_child(w, [&](Widget c) {
        if (!first) first = c;
    });
    if (first) make_current(w, first);
    else relayout(w);
}

void constraint_initialize(Widget, Widget child, ArgList, Cardinal *)
{
    TabConstraintPart &k = constraint_of(child);
    k.label = k.label ? XmStringCopy(k.label) : nullptr;
    k.shown = k.label ? XmStringCopy(k.label)
                      : XmStringCreateLocalized(const_cast<char *>(XtName(child)));
    k.x = k.y = 0;
    k.width = k.height = 0;
}

void constraint_destroy(Widget child)
{
    TabConstraintPart &k = constraint_of(child);
    if (k.label) XmStringFree(k.label);
    XmStringFree(k.shown);
    k.label = k.shown = nullptr;
}

Boolean constraint_set_values(Widget old_w, Widget, Widget new_w, ArgList, Cardinal *)
{
    TabConstraintPart &was = constraint_of(old_w);
    TabConstraintPart &now = constraint_of(new_w);
    if (was.label == now.label) return False;
    now.label = now.label ? XmStringCopy(now.label) : nullptr;
    if (was.label) XmStringFree(was.label);
    XmStringFree(was.shown);
    now.shown = now.label ? XmStringCopy(now.label)
                          : XmStringCreateLocalized(const_cast<char *>(XtName(new_w)));
    relayout(XtParent(new_w));
    return False;
}

void click_action(Widget w, XEvent *event, String *, Cardinal *)
{
    if (event->type != ButtonPress) return;
    const int px = event->xbutton.x, py = event->xbutton.y;
    Widget hit = nullptr;
    for_each_child(w, [&](Widget c) {
        if (hit || c == as_tab(w)->tab.current) return;
        const TabConstraintPart &k = constraint_of(c);
        if (px >= k.x && px <= k.x + k.width && py >= k.y && py <= k.y + k.height) hit = c;
    });
    if (!hit) return;
    make_current(w, hit);
    notify(w, event, hit);
}

#define OFFSET(field) XtOffsetOf(TabRec, tab.field)
#define C_OFFSET(field) XtOffsetOf(TabConstraintRec, tab.field)

XtResource resources[] = {
    {const_cast<char *>(XmNvalueChangedCallback), const_cast<char *>(XmCCallback),
     const_cast<char *>(XmRCallback), sizeof(XtCallbackList), OFFSET(value_changed),
     const_cast<char *>(XmRCallback), nullptr},
    {const_cast<char *>(XmNtabFontList), const_cast<char *>(XmCTabFontList),
     const_cast<char *>(XmRFontList), sizeof(XmRenderTable), OFFSET(font_list),
     const_cast<char *>(XmRImmediate), nullptr},
    {const_cast<char *>(XmNresizeChildren), const_cast<char *>(XmCResizeChildren),
     const_cast<char *>(XmRBoolean), sizeof(Boolean), OFFSET(resize_children),
     const_cast<char *>(XmRImmediate), reinterpret_cast<XtPointer>(True)},
    {const_cast<char *>(XmNshadowThickness), const_cast<char *>(XmCShadowThickness),
     const_cast<char *>(XmRHorizontalDimension), sizeof(Dimension),
     XtOffsetOf(TabRec, manager.shadow_thickness), const_cast<char *>(XmRString),
     const_cast<char *>("2")},
    {const_cast<char *>(XmNmarginWidth), const_cast<char *>(XmCMarginWidth),
     const_cast<char *>(XmRHorizontalDimension), sizeof(Dimension), OFFSET(margin_width),
     const_cast<char *>(XmRString), const_cast<char *>("3")},
    {const_cast<char *>(XmNmarginHeight), const_cast<char *>(XmCMarginHeight),
     const_cast<char *>(XmRVerticalDimension), sizeof(Dimension), OFFSET(margin_height),
     const_cast<char *>(XmRString), const_cast<char *>("3")},
};

XtResource constraint_resources[] = {
    {const_cast<char *>(XmNtabLabel), const_cast<char *>(XmCTabLabel),
     const_cast<char *>(XmRXmString), sizeof(XmString), C_OFFSET(label),
     const_cast<char *>(XmRImmediate), nullptr},
};

XtActionsRec actions[] = {
    {const_cast<char *>("ClickAction"), click_action},
};

const char translations[] = "<Btn1Down>: ClickAction()";

TabClassRec make_class()
{
    TabClassRec r{};
    CoreClassPart &c = r.core_class;
    c.superclass = reinterpret_cast<WidgetClass>(&xmManagerClassRec);
    c.class_name = const_cast<char *>("XmTab");
    c.widget_size = sizeof(TabRec);
    c.initialize = initialize;
    c.realize = XtInheritRealize;
    c.actions = actions;
    c.num_actions = XtNumber(actions);
    c.resources = resources;
    c.num_resources = XtNumber(resources);
    c.xrm_class = NULLQUARK;
    c.compress_motion = True;
    c.compress_exposure = XtExposeCompressMaximal;
    c.compress_enterleave = True;
    c.destroy = destroy;
    c.resize = resize;
    c.expose = expose;
    c.set_values = set_values;
    c.set_values_almost = XtInheritSetValuesAlmost;
    c.version = XtVersion;
    c.tm_table = const_cast<char *>(translations);
    c.query_geometry = query_geometry;
    c.display_accelerator = XtInheritDisplayAccelerator;

    CompositeClassPart &k = r.composite_class;
    k.geometry_manager = geometry_manager;
    k.change_managed = change_managed;
    k.insert_child = insert_child;
    k.delete_child = delete_child;

    ConstraintClassPart &n = r.constraint_class;
    n.resources = constraint_resources;
    n.num_resources = XtNumber(constraint_resources);
    n.constraint_size = sizeof(TabConstraintRec);
    n.initialize = constraint_initialize;
    n.destroy = constraint_destroy;
    n.set_values = constraint_set_values;

    XmManagerClassPart &m = r.manager_class;
    m.translations = XtInheritTranslations;
    m.parent_process = XmInheritParentProcess;
    return r;
}

TabClassRec tab_class_rec = make_class();

}  // namespace

WidgetClass xmTabWidgetClass = reinterpret_cast<WidgetClass>(&tab_class_rec);

Widget XmCreateTab(Widget parent, const char *name, ArgList args, Cardinal num_args)
{
    return XtCreateWidget(name, xmTabWidgetClass, parent, args, num_args);
}

void XmTabSetCurrent(Widget tab, Widget child, Boolean notify_change)
{
    if (!tab || !child || !XtIsSubclass(tab, xmTabWidgetClass) || XtParent(child) != tab) return;
    if (as_tab(tab)->tab.current == child) return;
    make_current(tab, child);
    if (notify_change) notify(tab, nullptr, child);
}

Widget XmTabGetCurrent(Widget tab)
{
    if (!tab || !XtIsSubclass(tab, xmTabWidgetClass)) return nullptr;
    return as_tab(tab)->tab.current;
}
