#pragma once

#include <windows.h>
#include <oleacc.h>

#include <string>

// What a control that draws itself tells a screen reader about itself (child 0) and its
// parts (children 1 to AccessibleChildCount(), such as the rows of a list). AccessibleObject
// asks the control afresh on every question, so that the answer follows what is shown.
struct AccessibleDescription {
    long role = 0;           // ROLE_SYSTEM_...; 0 leaves the role to the system's object
    std::wstring name;       // empty leaves the name to the system's object
    std::wstring value;      // a gauge's "64 %"
    long state = 0;          // STATE_SYSTEM_... beyond what the system's object says
    std::wstring description;    // tells apart parts of the same name; empty: the system's
    std::wstring defaultAction;  // what DoAccessibleDefaultAction does; empty: nothing
};

class AccessibleContent {
public:
    virtual ~AccessibleContent() = default;
    virtual long AccessibleChildCount() const { return 0; }
    virtual AccessibleDescription DescribeAccessible(long child) const = 0;
    // The part's place in screen coordinates; false for one that is not shown.
    virtual bool LocateAccessible(long, RECT*) const { return false; }
    // The part at a point of the screen (0: the control itself).
    virtual long AccessibleChildAt(POINT) const { return 0; }
    // Starts what a click on the part does (a list row's link, a button's command) and
    // returns at once: the caller is another program waiting for the answer, and the action
    // may run a modal loop.
    virtual bool DoAccessibleDefaultAction(long) { return false; }
    // The part that has the keyboard focus while the control has it (0: the control itself).
    virtual long AccessibleFocusedChild() const { return CHILDID_SELF; }
};
