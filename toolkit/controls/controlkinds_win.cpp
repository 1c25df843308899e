// The class table of the control kinds (Windows): each system control with the handlers of its kind.
// The window layer declares it (window_win.h) and walks it when it prepares a window's class.
#include "toolkit/window/window_win.h"

#include <commctrl.h>

#include "toolkit/controls/controls_win.h"
#include "toolkit/controls/toolbar_win.h"
#include "toolkit/controls/tree_win.h"

structWindowClassRow g_WindowClassTable[] = {
    {eKindTree, ICC_TREEVIEW_CLASSES, "SysTreeView32", TreeFirstHandler, TreeSecondHandler, TreePreCreate,
     nullptr, 0},
    {eKindToolbar, ICC_BAR_CLASSES, "ToolbarWindow32", ToolbarFirstHandler, ToolbarSecondHandler,
     ToolbarPreCreate, nullptr, eRecordOwnMouse},
    {eKindMonthCalendar, ICC_DATE_CLASSES, "SysMonthCal32", nullptr, nullptr, nullptr, nullptr, 0},
    {eKindDateTime, ICC_DATE_CLASSES, "SysDateTimePick32", nullptr, nullptr, nullptr, nullptr, 0},
    {eKindEdit, 0, "EDIT", EditFirstHandler, EditSecondHandler, EditPreCreate, EditPostCreate, 0},
    {eKindListBox, 0, "LISTBOX", nullptr, ListBoxSecondHandler, ListBoxPreCreate, nullptr, 0},
    {eKindComboBox, 0, "COMBOBOX", ComboBoxFirstHandler, nullptr, ComboBoxPreCreate, ComboBoxPostCreate, 0},
    {eKindButton, 0, "BUTTON", nullptr, ButtonSecondHandler, ButtonPreCreate, nullptr, 0},
    {eKindCheckbox, 0, "BUTTON", nullptr, CheckboxSecondHandler, CheckboxPreCreate, nullptr, 0},
    {eKindTrackBar, ICC_BAR_CLASSES, "msctls_trackbar32", nullptr, nullptr, nullptr, nullptr, 0},
    {eKindAnimation, ICC_ANIMATE_CLASS, "SysAnimate32", nullptr, nullptr, nullptr, nullptr, 0},
    {0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, 0},
};
