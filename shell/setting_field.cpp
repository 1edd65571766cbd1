#include "shell/setting_field.h"

#include "profile/settings.h"

#include <Xm/Label.h>
#include <Xm/TextF.h>

#include <string>

Widget MakeSettingField(Widget page, const char *name, const char *label, const SettingKey &key,
                        const char *unit, Position field_x, Position y, const char *profile_path)
{
    XtVaCreateManagedWidget(label, xmLabelWidgetClass, page, XmNx, 10, XmNy, y + 5, nullptr);
    Widget text = XtVaCreateManagedWidget(name, xmTextFieldWidgetClass, page, XmNx, field_x, XmNy, y,
                                          XmNwidth, 60, nullptr);
    XmTextFieldSetString(text, const_cast<char *>(ReadSetting(key, profile_path).c_str()));
    XtVaCreateManagedWidget(unit, xmLabelWidgetClass, page, XmNx, field_x + 65, XmNy, y + 5, nullptr);
    return text;
}
