/*
 * Builds a row of equally wide push buttons in a Motif form, placed by fractional positions, then
 * fixes the row's pane height from the first button's height.
 */
#include "raster/action_area.h"

#include <Xm/Form.h>
#include <Xm/PushB.h>
#include <Xm/Xm.h>

Widget action_area(Widget parent, const ActionButton *buttons, int count)
{
    // Each button takes 20 units, the last ending exactly at the base: three buttons give base 59
    // and spans 0-19, 20-39 and 40-59.
    Widget form = XtVaCreateWidget("action_area", xmFormWidgetClass, parent, XmNfractionBase,
                                   20 * count - 1, XmNmarginWidth, 10, XmNmarginHeight, 10,
                                   nullptr);
    Widget first = nullptr;
    for (int i = 0; i < count; ++i) {
        Widget b = XtVaCreateManagedWidget(
            buttons[i].label, xmPushButtonWidgetClass, form, XmNtopAttachment, XmATTACH_FORM,
            XmNbottomAttachment, XmATTACH_FORM, XmNleftAttachment,
            XmATTACH_POSITION, XmNleftPosition, 20 * i, XmNrightAttachment, XmATTACH_POSITION,
            XmNrightPosition, 20 * i + 19,
            XmNleftOffset, i ? 5 : 1, XmNrightOffset, i != count - 1 ? 5 : 1,
            XmNshowAsDefault, i == 0, XmNdefaultButtonShadowThickness, 1, nullptr);
        if (buttons[i].callback)
            XtAddCallback(b, XmNactivateCallback, buttons[i].callback, buttons[i].data);
        if (!first) first = b;
    }
    if (first) {
        XtVaSetValues(form, XmNdefaultButton, first, nullptr);
        // The pane gives the button row exactly its height, so it never stretches.
        Dimension h = 0;
        // The 20 added below is the form's margin of 10 above and below the button.
        XtVaGetValues(first, XmNheight, &h, nullptr);
        XtVaSetValues(form, XmNpaneMinimum, h + 20, XmNpaneMaximum, h + 20, nullptr);
    }
    // Managed last, so the form lays out its children once, with the constraints already set.
    XtManageChild(form);
    return form;
}
