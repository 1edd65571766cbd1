// XmOutline and XmHandle manager classes. Both share one geometry policy: their preferred size
// follows their managed children, a child's size request is granted and passed up to the
// parent, position requests are refused. Only the preferred-size and layout rules differ.
#include "widgets/outline.h"

#include <Xm/ManagerP.h>
#include <Xm/XmP.h>

#include <algorithm>

namespace {

struct OutlinePart {
    Dimension indentation;
    Dimension spacing;
    Dimension margin_width;
    Dimension margin_height;
    Boolean outline;
    GC line_gc;
};

struct OutlineRec {
    CorePart core;
    CompositePart composite;
    ConstraintPart constraint;
    XmManagerPart manager;
    OutlinePart outline;
};

struct HandlePart {
    Widget sub_widget;
    Dimension margin_width;
    Dimension margin_height;
    Dimension spacing;
};

struct HandleRec {
    CorePart core;
    CompositePart composite;
    ConstraintPart constraint;
    XmManagerPart manager;
    HandlePart handle;
};

struct NoClassPart {
    XtPointer extension;
};

struct OutlineClassRec {
    CoreClassPart core_class;
    CompositeClassPart composite_class;
    ConstraintClassPart constraint_class;
    XmManagerClassPart manager_class;
    NoClassPart outline_class;
};

struct HandleClassRec {
    CoreClassPart core_class;
    CompositeClassPart composite_class;
    ConstraintClassPart constraint_class;
    XmManagerClassPart manager_class;
    NoClassPart handle_class;
};

OutlineRec *as_outline(Widget w) { return reinterpret_cast<OutlineRec *>(w); }
HandleRec *as_handle(Widget w) { return reinterpret_cast<HandleRec *>(w); }
bool is_outline(Widget w) { return XtIsSubclass(w, xmOutlineWidgetClass); }

struct Size {
    Dimension width;
    Dimension height;
};

// A child's size for layout purposes: the larger of its current and its preferred size.
Size child_size(Widget child)
{
    XtWidgetGeometry pref{};
    XtQueryGeometry(child, nullptr, &pref);
    Size s{child->core.width, child->core.height};
    if ((pref.request_mode & CWWidth) && pref.width > s.width) s.width = pref.width;
    if ((pref.request_mode & CWHeight) && pref.height > s.height) s.height = pref.height;
    return s;
}

template <typename F>
void for_each_managed(Widget w, F f)
{
    CompositeWidget cw = reinterpret_cast<CompositeWidget>(w);
    for (Cardinal i = 0; i < cw->composite.num_children; ++i) {
        Widget c = cw->composite.children[i];
        if (XtIsManaged(c) && !c->core.being_destroyed)
            f(c);
    }
}

Dimension at_least_one(int v) { return static_cast<Dimension>(std::clamp(v, 1, 32767)); }

// ---- XmOutline rules ----

Size outline_preferred(Widget w)
{
    const OutlinePart &o = as_outline(w)->outline;
    int widest = 0, total = 0, n = 0;
    for_each_managed(w, [&](Widget c) {
        Size s = child_size(c);
        widest = std::max<int>(widest, s.width);
        total += s.height;
        ++n;
    });
    int width = widest + 2 * o.margin_width + o.indentation;
    int height = total + (n > 0 ? o.spacing * (n - 1) : 0) + 2 * o.margin_height;
    return {at_least_one(width), at_least_one(height)};
}

void outline_layout(Widget w)
{
    const OutlinePart &o = as_outline(w)->outline;
    int y = o.margin_height;
    Position x = static_cast<Position>(o.indentation + o.margin_width);
    for_each_managed(w, [&](Widget c) {
        XmeConfigureObject(c, x, static_cast<Position>(y), c->core.width, c->core.height,
                           c->core.border_width);
        y += c->core.height + 2 * c->core.border_width + o.spacing;
    });
}

// ---- XmHandle rules ----

Size handle_preferred(Widget w)
{
    const HandlePart &h = as_handle(w)->handle;
    int row_width = 0, row_height = 0, n = 0;
    int sub_width = 0, sub_height = 0;
    bool sub_shown = false;
    for_each_managed(w, [&](Widget c) {
        Size s = child_size(c);
        if (c == h.sub_widget) {
            sub_shown = true;
            sub_width = s.width;
            sub_height = s.height;
            return;
        }
        row_width += s.width;
        row_height = std::max<int>(row_height, s.height);
        ++n;
    });
    if (n > 1) row_width += h.spacing * (n - 1);
    int width = std::max(row_width, sub_width) + h.margin_width;
    int height = row_height + (sub_shown ? h.spacing + sub_height : 0) + h.margin_height;
    return {at_least_one(width), at_least_one(height)};
}

void handle_layout(Widget w)
{
    const HandlePart &h = as_handle(w)->handle;
    int x = h.margin_width, row_height = 0;
    for_each_managed(w, [&](Widget c) {
        if (c == h.sub_widget) return;
        XmeConfigureObject(c, static_cast<Position>(x), static_cast<Position>(h.margin_height),
                           c->core.width, c->core.height, c->core.border_width);
        x += c->core.width + h.spacing;
        row_height = std::max<int>(row_height, c->core.height);
    });
    Widget sub = h.sub_widget;
    if (sub && XtParent(sub) == w && XtIsManaged(sub))
        XmeConfigureObject(sub, static_cast<Position>(h.margin_width),
                           static_cast<Position>(h.margin_height + h.spacing + row_height),
                           sub->core.width, sub->core.height, sub->core.border_width);
}

// ---- shared geometry policy ----

Size preferred(Widget w) { return is_outline(w) ? outline_preferred(w) : handle_preferred(w); }

void layout(Widget w)
{
    if (is_outline(w)) outline_layout(w);
    else handle_layout(w);
}

// Ask the parent for the preferred size (taking its compromise), then lay out.
void resize_to_preferred_and_layout(Widget w)
{
    Size want = preferred(w);
    if (want.width != w->core.width || want.height != w->core.height) {
        Dimension rw = 0, rh = 0;
        if (XtMakeResizeRequest(w, want.width, want.height, &rw, &rh) == XtGeometryAlmost)
            XtMakeResizeRequest(w, rw, rh, nullptr, nullptr);
    }
    layout(w);
    if (XtIsRealized(w))
        XClearArea(XtDisplay(w), XtWindow(w), 0, 0, 0, 0, True);
}

void change_managed(Widget w)
{
    resize_to_preferred_and_layout(w);
    XmeNavigChangeManaged(w);
}

XtGeometryResult geometry_manager(Widget child, XtWidgetGeometry *request, XtWidgetGeometry *)
{
    if (((request->request_mode & CWX) && request->x != child->core.x) ||
        ((request->request_mode & CWY) && request->y != child->core.y))
        return XtGeometryNo;
    if (request->request_mode & XtCWQueryOnly)
        return XtGeometryYes;
    if (request->request_mode & CWWidth) child->core.width = request->width;
    if (request->request_mode & CWHeight) child->core.height = request->height;
    if (request->request_mode & CWBorderWidth) child->core.border_width = request->border_width;
    resize_to_preferred_and_layout(XtParent(child));
    return XtGeometryYes;
}

XtGeometryResult query_geometry(Widget w, XtWidgetGeometry *intended, XtWidgetGeometry *answer)
{
    Size want = preferred(w);
    answer->request_mode = CWWidth | CWHeight;
    answer->width = want.width;
    answer->height = want.height;
    if ((intended->request_mode & (CWWidth | CWHeight)) == (CWWidth | CWHeight) &&
        intended->width == want.width && intended->height == want.height)
        return XtGeometryYes;
    if (want.width == w->core.width && want.height == w->core.height)
        return XtGeometryNo;
    return XtGeometryAlmost;
}

void resize(Widget w) { layout(w); }

void ensure_nonzero_size(Widget w)
{
    if (w->core.width == 0) w->core.width = 1;
    if (w->core.height == 0) w->core.height = 1;
}

// ---- XmOutline class procedures ----

void outline_make_gc(Widget w)
{
    XGCValues v{};
    v.foreground = as_outline(w)->manager.foreground;
    v.background = w->core.background_pixel;
    as_outline(w)->outline.line_gc = XtGetGC(w, GCForeground | GCBackground, &v);
}

void outline_initialize(Widget, Widget w, ArgList, Cardinal *)
{
    ensure_nonzero_size(w);
    outline_make_gc(w);
}

void outline_destroy(Widget w) { XtReleaseGC(w, as_outline(w)->outline.line_gc); }

void outline_expose(Widget w, XEvent *event, Region region)
{
    const OutlinePart &o = as_outline(w)->outline;
    if (o.outline && XtIsRealized(w) && w->core.visible) {
        Display *dpy = XtDisplay(w);
        Window win = XtWindow(w);
        int half = o.indentation / 2;
        int last_y = -1;
        for_each_managed(w, [&](Widget c) {
            int y = c->core.y + half + o.margin_height;
            XDrawLine(dpy, win, o.line_gc, o.margin_width + half, y, o.indentation, y);
            last_y = y;
        });
        if (last_y >= 0)
            XDrawLine(dpy, win, o.line_gc, o.margin_width + half, o.margin_height,
                      o.margin_width + half, last_y);
    }
    XmeRedisplayGadgets(w, event, region);
}

Boolean outline_set_values(Widget old_w, Widget, Widget new_w, ArgList, Cardinal *)
{
    const OutlinePart &was = as_outline(old_w)->outline;
    const OutlinePart &now = as_outline(new_w)->outline;
    Boolean redraw = False;
    if (as_outline(old_w)->manager.foreground != as_outline(new_w)->manager.foreground ||
        old_w->core.background_pixel != new_w->core.background_pixel) {
        XtReleaseGC(new_w, now.line_gc);
        outline_make_gc(new_w);
        redraw = True;
    }
    // A new indentation moves every child, so it needs a layout as well as a redraw.
    if (was.margin_width != now.margin_width || was.margin_height != now.margin_height ||
        was.indentation != now.indentation || was.spacing != now.spacing) {
        resize_to_preferred_and_layout(new_w);
        redraw = True;
    }
    if (was.outline != now.outline)
        redraw = True;
    return redraw;
}

// ---- XmHandle class procedures ----

void handle_initialize(Widget, Widget w, ArgList, Cardinal *) { ensure_nonzero_size(w); }

void handle_expose(Widget w, XEvent *event, Region region) { XmeRedisplayGadgets(w, event, region); }

Boolean handle_set_values(Widget old_w, Widget, Widget new_w, ArgList, Cardinal *)
{
    const HandlePart &was = as_handle(old_w)->handle;
    const HandlePart &now = as_handle(new_w)->handle;
    if (was.sub_widget != now.sub_widget || was.margin_width != now.margin_width ||
        was.margin_height != now.margin_height || was.spacing != now.spacing) {
        resize_to_preferred_and_layout(new_w);
        if (now.sub_widget && XtParent(now.sub_widget) != new_w)
            XtAppWarning(XtWidgetToApplicationContext(new_w),
                         "specified sub widget not direct child!");
    }
    return False;
}

#define OFFSET_O(field) XtOffsetOf(OutlineRec, outline.field)
#define OFFSET_H(field) XtOffsetOf(HandleRec, handle.field)

XtResource outline_resources[] = {
    {const_cast<char *>(XmNindentation), const_cast<char *>(XmCIndentation),
     const_cast<char *>(XmRHorizontalDimension), sizeof(Dimension), OFFSET_O(indentation),
     const_cast<char *>(XmRImmediate), reinterpret_cast<XtPointer>(5)},
    {const_cast<char *>(XmNspacing), const_cast<char *>(XmCSpacing),
     const_cast<char *>(XmRVerticalDimension), sizeof(Dimension), OFFSET_O(spacing),
     const_cast<char *>(XmRImmediate), reinterpret_cast<XtPointer>(2)},
    {const_cast<char *>(XmNoutline), const_cast<char *>(XmCOutline),
     const_cast<char *>(XmRBoolean), sizeof(Boolean), OFFSET_O(outline),
     const_cast<char *>(XmRImmediate), reinterpret_cast<XtPointer>(False)},
    {const_cast<char *>(XmNmarginWidth), const_cast<char *>(XmCMarginWidth),
     const_cast<char *>(XmRHorizontalDimension), sizeof(Dimension), OFFSET_O(margin_width),
     const_cast<char *>(XmRImmediate), reinterpret_cast<XtPointer>(0)},
    {const_cast<char *>(XmNmarginHeight), const_cast<char *>(XmCMarginHeight),
     const_cast<char *>(XmRVerticalDimension), sizeof(Dimension), OFFSET_O(margin_height),
     const_cast<char *>(XmRImmediate), reinterpret_cast<XtPointer>(0)},
};

XtResource handle_resources[] = {
    {const_cast<char *>(XmNsubWidget), const_cast<char *>(XmCSubWidget),
     const_cast<char *>(XmRWidget), sizeof(Widget), OFFSET_H(sub_widget),
     const_cast<char *>(XmRImmediate), nullptr},
    {const_cast<char *>(XmNmarginWidth), const_cast<char *>(XmCMarginWidth),
     const_cast<char *>(XmRHorizontalDimension), sizeof(Dimension), OFFSET_H(margin_width),
     const_cast<char *>(XmRImmediate), reinterpret_cast<XtPointer>(2)},
    {const_cast<char *>(XmNmarginHeight), const_cast<char *>(XmCMarginHeight),
     const_cast<char *>(XmRVerticalDimension), sizeof(Dimension), OFFSET_H(margin_height),
     const_cast<char *>(XmRImmediate), reinterpret_cast<XtPointer>(2)},
    {const_cast<char *>(XmNspacing), const_cast<char *>(XmCSpacing),
     const_cast<char *>(XmRHorizontalDimension), sizeof(Dimension), OFFSET_H(spacing),
     const_cast<char *>(XmRImmediate), reinterpret_cast<XtPointer>(2)},
};

template <typename Rec>
CoreClassPart core_part(const char *name, XtResource *resources, Cardinal n, XtInitProc init,
                        XtWidgetProc destroy, XtExposeProc expose, XtSetValuesFunc set_values)
{
    CoreClassPart c{};
    c.superclass = reinterpret_cast<WidgetClass>(&xmManagerClassRec);
    c.class_name = const_cast<char *>(name);
    c.widget_size = sizeof(Rec);
    c.initialize = init;
    c.realize = XtInheritRealize;
    c.resources = resources;
    c.num_resources = n;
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
    c.tm_table = XtInheritTranslations;
    c.query_geometry = query_geometry;
    c.display_accelerator = XtInheritDisplayAccelerator;
    return c;
}

CompositeClassPart composite_part()
{
    CompositeClassPart c{};
    c.geometry_manager = geometry_manager;
    c.change_managed = change_managed;
    c.insert_child = XtInheritInsertChild;
    c.delete_child = XtInheritDeleteChild;
    return c;
}

ConstraintClassPart constraint_part()
{
    ConstraintClassPart c{};
    c.constraint_size = sizeof(XmManagerConstraintRec);
    return c;
}

XmManagerClassPart manager_part()
{
    XmManagerClassPart m{};
    m.translations = XtInheritTranslations;
    m.parent_process = XmInheritParentProcess;
    return m;
}

OutlineClassRec outline_class_rec = {
    core_part<OutlineRec>("XmOutline", outline_resources, XtNumber(outline_resources),
                          outline_initialize, outline_destroy, outline_expose, outline_set_values),
    composite_part(), constraint_part(), manager_part(), {nullptr}};

HandleClassRec handle_class_rec = {
    core_part<HandleRec>("XmHandle", handle_resources, XtNumber(handle_resources),
                         handle_initialize, nullptr, handle_expose, handle_set_values),
    composite_part(), constraint_part(), manager_part(), {nullptr}};

}  // namespace

WidgetClass xmOutlineWidgetClass = reinterpret_cast<WidgetClass>(&outline_class_rec);
WidgetClass xmHandleWidgetClass = reinterpret_cast<WidgetClass>(&handle_class_rec);

Widget XmCreateOutline(Widget parent, const char *name, ArgList args, Cardinal num_args)
{
    return XtCreateWidget(name, xmOutlineWidgetClass, parent, args, num_args);
}

Widget XmCreateHandle(Widget parent, const char *name, ArgList args, Cardinal num_args)
{
    return XtCreateWidget(name, xmHandleWidgetClass, parent, args, num_args);
}
