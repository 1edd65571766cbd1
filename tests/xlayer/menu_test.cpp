// Menus built from tables, in-process: the kinds of menu, the cascade a pull-down gets, and
// the toolkit warnings for a menu type that does not exist and a submenu in an option menu.
#include "tests/harness/harness.h"

#include <gtest/gtest.h>

#include "tests/harness/xt_display.h"   // after gtest: the X headers' macros clash with its names

#include <cctype>
#include <map>
#include <string>

#include "shell/app_state.h"
#include "app/menu.h"

#include <Xm/CascadeB.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

using namespace zarn::test;

namespace {

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!have_program("Xvfb")) GTEST_SKIP() << "needs Xvfb";
        x = std::make_unique<XServer>();
        XtToolkitInitialize();
        context = XtCreateApplicationContext();
        dpy = OpenToolkitDisplay(context, x->display_name(), "zarn", "Zarn");
        ASSERT_NE(dpy, nullptr);
        shell = XtVaAppCreateShell("zarn", "Zarn", applicationShellWidgetClass, dpy, XmNwidth,
                                   300, XmNheight, 200, nullptr);
        form = XtVaCreateManagedWidget("form", xmRowColumnWidgetClass, shell, nullptr);
    }
    void TearDown() override
    {
        if (dpy) {
            XtDestroyWidget(shell);
            XtDestroyApplicationContext(context);
        }
        app = AppState{};
    }

    std::unique_ptr<XServer> x;
    XtAppContext context = nullptr;
    Display *dpy = nullptr;
    Widget shell = nullptr, form = nullptr;
};

WidgetClass *const PUSH = &xmPushButtonWidgetClass;
WidgetClass *const TOGGLE = &xmToggleButtonWidgetClass;

TEST_F(MenuTest, AnInvalidTypeWarnsAndBuildsNothing)
{
    MenuItem items[] = {{"One", PUSH, 'O', nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
                        {}};
    for (int type : {0, 5, -1}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(BuildMenu(form, type, "bad", 0, items), nullptr) << type;
        EXPECT_NE(testing::internal::GetCapturedStderr().find(
                      "Invalid menu type passed to BuildMenu()"),
                  std::string::npos)
            << type;
        EXPECT_EQ(items[0].widget, nullptr) << type;
    }
}

TEST_F(MenuTest, AnOptionMenuSkipsASubmenuItemWithAWarning)
{
    MenuItem sub[] = {{"Deep", PUSH, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, {}};
    MenuItem items[] = {{"One", PUSH, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
                        {"Sub", PUSH, 0, nullptr, nullptr, nullptr, nullptr, sub, nullptr},
                        {"Two", PUSH, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
                        {}};
    testing::internal::CaptureStderr();
    Widget option = BuildMenu(form, MENU_OPTION, "Units", 0, items);
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_NE(option, nullptr);
    EXPECT_NE(err.find("You can't have submenus from option menu items."), std::string::npos)
        << err;
    EXPECT_NE(items[0].widget, nullptr);
    EXPECT_EQ(items[1].widget, nullptr);
    EXPECT_EQ(sub[0].widget, nullptr);
    EXPECT_NE(items[2].widget, nullptr);
    EXPECT_EQ(XtParent(items[0].widget), XtParent(items[2].widget));
}

TEST_F(MenuTest, APullDownIsACascadeNamedAfterItsTitleWithItsItemsInside)
{
    MenuItem inner[] = {{"Deep", PUSH, 'D', nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
                        {}};
    MenuItem items[] = {
        {"Open...", PUSH, 'O', "Ctrl<Key>O", "Ctrl+O", nullptr, nullptr, nullptr, nullptr},
        {"Grid", TOGGLE, 'G', nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {"more", nullptr, 'M', nullptr, nullptr, nullptr, nullptr, inner, nullptr},
        {}};
    MenuItem none[] = {{}};
    Widget bar = BuildMenu(form, MENU_BAR, "menuBar", 0, none);
    ASSERT_NE(bar, nullptr);
    Widget cascade = BuildMenu(bar, MENU_PULLDOWN, "file", 'F', items);
    ASSERT_NE(cascade, nullptr);
    EXPECT_TRUE(XmIsCascadeButton(cascade));
    EXPECT_STREQ(XtName(cascade), "file");
    KeySym mnemonic = 0;
    Widget menu = nullptr;
    XtVaGetValues(cascade, XmNmnemonic, &mnemonic, XmNsubMenuId, &menu, nullptr);
    EXPECT_EQ(mnemonic, KeySym('F'));
    ASSERT_NE(menu, nullptr);
    for (MenuItem *i = items; i->label; ++i) {
        ASSERT_NE(i->widget, nullptr) << i->label;
        EXPECT_EQ(XtParent(i->widget), menu) << i->label;
        EXPECT_STREQ(XtName(i->widget), i->label);
    }
    EXPECT_TRUE(XmIsToggleButton(items[1].widget));
    // The nested item is a pull-down of its own: a cascade in the menu, named after it.
    EXPECT_TRUE(XmIsCascadeButton(items[2].widget));
    ASSERT_NE(inner[0].widget, nullptr);
    Widget inner_menu = nullptr;
    XtVaGetValues(items[2].widget, XmNsubMenuId, &inner_menu, nullptr);
    EXPECT_EQ(XtParent(inner[0].widget), inner_menu);
    char *accelerator = nullptr;
    XtVaGetValues(items[0].widget, XmNaccelerator, &accelerator, nullptr);
    EXPECT_STREQ(accelerator, "Ctrl<Key>O");
}

}  // namespace

namespace {

class MainMenuTest : public MenuTest {};

// The main window's menus: within each menu every mnemonic is a letter of its item's label
// and no two items share one (case aside), so each key picks one item.
TEST_F(MainMenuTest, EveryMenuHasUniqueMnemonicsFromItsLabels)
{
    Widget bar = CreateMenuBar(form);
    ASSERT_NE(bar, nullptr);
    WidgetList cascades = nullptr;
    Cardinal n = 0;
    XtVaGetValues(bar, XmNchildren, &cascades, XmNnumChildren, &n, nullptr);
    ASSERT_GE(n, 8u);
    for (Cardinal c = 0; c < n; ++c) {
        Widget menu = nullptr;
        XtVaGetValues(cascades[c], XmNsubMenuId, &menu, nullptr);
        if (!menu) continue;
        SCOPED_TRACE(XtName(cascades[c]));
        WidgetList items = nullptr;
        Cardinal m = 0;
        XtVaGetValues(menu, XmNchildren, &items, XmNnumChildren, &m, nullptr);
        std::map<int, std::string> taken;
        for (Cardinal i = 0; i < m; ++i) {
            if (!XmIsPushButton(items[i]) && !XmIsToggleButton(items[i]) && !XmIsCascadeButton(items[i])) continue;
            KeySym mnemonic = 0;
            XtVaGetValues(items[i], XmNmnemonic, &mnemonic, nullptr);
            const std::string label = XtName(items[i]);
            if (mnemonic == 0 || mnemonic > 0x7f) continue;
            std::string lower = label;
            for (char &ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
            EXPECT_NE(lower.find(char(std::tolower(int(mnemonic)))), std::string::npos)
                << label << " has no " << char(mnemonic);
            const int key = std::tolower(int(mnemonic));
            EXPECT_EQ(taken.count(key), 0u) << label << " and " << taken[key] << " share " << char(mnemonic);
            taken[key] = label;
        }
    }
}

}  // namespace
