#include "shell/shell_rules.h"

#include <cstdio>
#include <strings.h>

std::string profile_path_for_home(const char *home)
{
    return std::string(home ? home : "./") + "/zarn.ini";
}

std::string format_geometry(int width, int height, int x, int y)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%dx%d+%d+%d", width, height, x, y);
    return buf;
}

ScreenPoint splash_position(int main_x, int main_y, int main_width, int main_height)
{
    if (main_width > SPLASH_WIDTH && main_height > SPLASH_HEIGHT)
        return {main_x + (main_width - SPLASH_WIDTH) / 2, main_y + (main_height - SPLASH_HEIGHT) / 2};
    return {main_x + 100, main_y + 100};
}

TipActions tip_enter(TipMachine &m)
{
    TipActions a;
    m.state = TipState::idle;
    a.cancel_timer = m.timer_pending;
    a.start_timer = true;
    m.timer_pending = true;
    return a;
}

TipActions tip_motion(TipMachine &m)
{
    TipActions a;
    if (m.state == TipState::idle) {
        a.cancel_timer = m.timer_pending;
        a.start_timer = true;
        m.timer_pending = true;
    }
    return a;
}

TipActions tip_timer_fired(TipMachine &m)
{
    TipActions a;
    m.timer_pending = false;
    a.show = true;
    m.state = TipState::shown;
    return a;
}

TipActions tip_leave(TipMachine &m, bool popup)
{
    TipActions a;
    if (m.state == TipState::idle && m.timer_pending) {
        a.cancel_timer = true;
        m.timer_pending = false;
    }
    if (m.state == TipState::shown) {
        a.hide = true;
        // The status field is only cleared; a pop-up tip stays away until the next Enter.
        if (popup)
            m.state = TipState::dismissed;
    }
    return a;
}

TipActions tip_activated(TipMachine &m, bool popup)
{
    TipActions a;
    if (!popup)
        return a;
    if (m.state == TipState::idle && m.timer_pending) {
        a.cancel_timer = true;
        m.timer_pending = false;
    }
    if (m.state == TipState::shown)
        a.hide = true;
    m.state = TipState::dismissed;
    return a;
}
