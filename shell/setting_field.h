// One line of a preference page that edits a setting as text: its label at the left, a text
// field holding the setting's stored text, and the unit after the field.
#pragma once
#include <X11/Intrinsic.h>

struct SettingKey;

// `name` is the text field's widget name; `field_x` where the field starts (its label ends
// before it). Returns the text field.
Widget MakeSettingField(Widget page, const char *name, const char *label, const SettingKey &key,
                        const char *unit, Position field_x, Position y, const char *profile_path);
