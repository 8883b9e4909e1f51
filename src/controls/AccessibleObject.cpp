/*
 * Answers a screen reader's questions about a self-drawn control, first from the control's
 * AccessibleContent and otherwise from the system's standard object for the same window. Answer
 * creates the object; from then on COM reference counting decides how long it lives, which can be
 * longer than the control. So no pointer to the control is kept: each question looks it up again
 * from the window handle. ChildOf checks the child number on the way, and a result of 0 or more
 * also means that content was found, which is why the methods then use Content() without a null
 * test.
 */
#include "controls/AccessibleObject.h"

#include <new>

#include "framework/CWnd.h"

namespace {

// Empty text gives S_FALSE with a null string, the COM way to say that there is nothing to tell.
// Otherwise the caller owns the new BSTR and must free it.
HRESULT TextResult(const std::wstring& text, BSTR* out)
{
    if (out == nullptr) {
        return E_INVALIDARG;
    }
    *out = nullptr;
    if (text.empty()) {
        return S_FALSE;
    }
    *out = SysAllocString(text.c_str());
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

// A VT_I4 variant owns no memory, so the result can be copied out and overwritten without
// VariantClear.
VARIANT ChildVariant(long child)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = child;
    return v;
}

}  // namespace

LRESULT AccessibleObject::Answer(HWND hWnd, WPARAM wParam, LPARAM lParam)
{
    // OBJID_CLIENT is 0xFFFFFFFC, and a 64-bit lParam may hold it with or without sign extension.
    // Cut to 32 bits, both forms compare as -4.
    if (static_cast<LONG>(lParam) != static_cast<LONG>(OBJID_CLIENT)) {
        return 0;
    }
    // The object goes to the asking program marshalled: this thread needs an apartment,
    // which the user-interface thread otherwise never asks for.
    static thread_local const HRESULT apartment = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    (void)apartment;
    IAccessible* standard = nullptr;
    if (FAILED(CreateStdAccessibleObject(hWnd, OBJID_CLIENT, IID_IAccessible,
                                         reinterpret_cast<void**>(&standard)))) {
        return 0;
    }
    // On success the new object takes over the reference to the standard object; if memory is
    // short nobody has it, so it is released here.
    AccessibleObject* object = new (std::nothrow) AccessibleObject(hWnd, standard);
    if (object == nullptr) {
        standard->Release();
        return 0;
    }
    const LRESULT result = LresultFromObject(IID_IAccessible, wParam, object);
    // Drops the reference that m_refs starts with. LresultFromObject takes its own for the asking
    // program; if it failed, this call deletes the object.
    object->Release();
    return result;
}

AccessibleObject::AccessibleObject(HWND hWnd, IAccessible* standard)
    : m_hWnd(hWnd), m_standard(standard)
{
}

AccessibleObject::~AccessibleObject()
{
    m_standard->Release();
}

// The cast goes sideways from CWnd to a separate base class, so it needs the run-time type. It
// gives null for a window object that has no AccessibleContent.
AccessibleContent* AccessibleObject::Content() const
{
    return dynamic_cast<AccessibleContent*>(CWnd::FromHandle(m_hWnd));
}

// With three parts, 0 to 3 are returned as they are; 4, a negative number or a variant that is not
// VT_I4 gives -1.
long AccessibleObject::ChildOf(const VARIANT& child) const
{
    const AccessibleContent* content = Content();
    if (content == nullptr || child.vt != VT_I4 || child.lVal < 0 ||
        child.lVal > content->AccessibleChildCount()) {
        return -1;
    }
    return child.lVal;
}

HRESULT AccessibleObject::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) {
        return E_POINTER;
    }
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) ||
        IsEqualIID(iid, IID_IAccessible)) {
        *out = static_cast<IAccessible*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

ULONG AccessibleObject::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_refs));
}

ULONG AccessibleObject::Release()
{
    // The count is kept in a local because m_refs is gone once the object is deleted.
    const LONG refs = InterlockedDecrement(&m_refs);
    if (refs == 0) {
        delete this;
    }
    return static_cast<ULONG>(refs);
}

HRESULT AccessibleObject::GetTypeInfoCount(UINT* count)
{
    if (count == nullptr) {
        return E_POINTER;
    }
    *count = 0;
    return S_OK;
}

HRESULT AccessibleObject::GetTypeInfo(UINT, LCID, ITypeInfo** info)
{
    if (info != nullptr) {
        *info = nullptr;
    }
    return E_NOTIMPL;
}

HRESULT AccessibleObject::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
    return E_NOTIMPL;
}

// There is no late binding: callers must use the IAccessible methods directly.
HRESULT AccessibleObject::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                 UINT*)
{
    return E_NOTIMPL;
}

HRESULT AccessibleObject::get_accParent(IDispatch** parent)
{
    return m_standard->get_accParent(parent);
}

HRESULT AccessibleObject::get_accChildCount(long* count)
{
    const AccessibleContent* content = Content();
    if (content == nullptr || count == nullptr) {
        return m_standard->get_accChildCount(count);
    }
    *count = content->AccessibleChildCount();
    return S_OK;
}

HRESULT AccessibleObject::get_accChild(VARIANT child, IDispatch** out)
{
    if (out == nullptr) {
        return E_INVALIDARG;
    }
    *out = nullptr;
    // The parts are simple elements of this object, named by their number.
    return ChildOf(child) >= 0 ? S_FALSE : E_INVALIDARG;
}

HRESULT AccessibleObject::get_accName(VARIANT child, BSTR* name)
{
    const long id = ChildOf(child);
    if (id < 0) {
        return m_standard->get_accName(child, name);
    }
    const AccessibleDescription d = Content()->DescribeAccessible(id);
    // Only the control itself falls back to the standard name. A part without a name gets S_FALSE
    // from TextResult, not the window's name.
    if (d.name.empty() && id == CHILDID_SELF) {
        return m_standard->get_accName(child, name);
    }
    return TextResult(d.name, name);
}

HRESULT AccessibleObject::get_accValue(VARIANT child, BSTR* value)
{
    const long id = ChildOf(child);
    if (id < 0) {
        return m_standard->get_accValue(child, value);
    }
    return TextResult(Content()->DescribeAccessible(id).value, value);
}

HRESULT AccessibleObject::get_accDescription(VARIANT child, BSTR* description)
{
    const long id = ChildOf(child);
    if (id >= 0) {
        // Unlike a name, an empty description falls back to the standard object for parts too.
        const AccessibleDescription d = Content()->DescribeAccessible(id);
        if (!d.description.empty()) {
            return TextResult(d.description, description);
        }
    }
    return m_standard->get_accDescription(child, description);
}

HRESULT AccessibleObject::get_accRole(VARIANT child, VARIANT* role)
{
    const long id = ChildOf(child);
    // Role 0 stands both for a child that is not ours and for content that leaves its role to the
    // system, so one test covers both.
    const long ours = id >= 0 ? Content()->DescribeAccessible(id).role : 0;
    if (ours == 0 || role == nullptr) {
        return m_standard->get_accRole(child, role);
    }
    *role = ChildVariant(ours);
    return S_OK;
}

HRESULT AccessibleObject::get_accState(VARIANT child, VARIANT* state)
{
    const long id = ChildOf(child);
    if (id < 0 || state == nullptr) {
        return m_standard->get_accState(child, state);
    }
    // The content can add state bits but not clear any. For the control, focusable (0x100000) from
    // the standard object and selected (0x2) from the content give 0x100002; a part starts from 0.
    long own = 0;
    if (id == CHILDID_SELF) {
        VARIANT standard;
        VariantInit(&standard);
        if (SUCCEEDED(m_standard->get_accState(child, &standard)) && standard.vt == VT_I4) {
            own = standard.lVal;
        }
    }
    *state = ChildVariant(own | Content()->DescribeAccessible(id).state);
    return S_OK;
}

HRESULT AccessibleObject::get_accHelp(VARIANT child, BSTR* help)
{
    return m_standard->get_accHelp(child, help);
}

HRESULT AccessibleObject::get_accHelpTopic(BSTR* file, VARIANT child, long* topic)
{
    return m_standard->get_accHelpTopic(file, child, topic);
}

HRESULT AccessibleObject::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut)
{
    return m_standard->get_accKeyboardShortcut(child, shortcut);
}

HRESULT AccessibleObject::get_accFocus(VARIANT* child)
{
    const AccessibleContent* content = Content();
    if (content == nullptr || child == nullptr || content->AccessibleChildCount() == 0) {
        return m_standard->get_accFocus(child);
    }
    // The same answer as the parts' focused state: a part only while the control has the
    // keyboard focus (asked on the control's own thread, where the object runs).
    VariantInit(child);
    // The variant is already VT_EMPTY here, which with S_FALSE says that nothing in the control
    // has the focus.
    if (GetFocus() != m_hWnd) {
        return S_FALSE;
    }
    *child = ChildVariant(content->AccessibleFocusedChild());
    return S_OK;
}

HRESULT AccessibleObject::get_accSelection(VARIANT* children)
{
    return m_standard->get_accSelection(children);
}

HRESULT AccessibleObject::get_accDefaultAction(VARIANT child, BSTR* action)
{
    const long id = ChildOf(child);
    if (id < 0) {
        return m_standard->get_accDefaultAction(child, action);
    }
    const AccessibleDescription d = Content()->DescribeAccessible(id);
    if (d.defaultAction.empty() && id == CHILDID_SELF) {
        return m_standard->get_accDefaultAction(child, action);
    }
    // A part without an action has none to name.
    return d.defaultAction.empty() ? DISP_E_MEMBERNOTFOUND : TextResult(d.defaultAction, action);
}

HRESULT AccessibleObject::accSelect(long flags, VARIANT child)
{
    return m_standard->accSelect(flags, child);
}

HRESULT AccessibleObject::accLocation(long* left, long* top, long* width, long* height,
                                      VARIANT child)
{
    const long id = ChildOf(child);
    RECT rect = {};
    // The control's own place, child 0, also comes from the standard object; only parts are
    // located by the content.
    if (id <= 0 || left == nullptr || top == nullptr || width == nullptr || height == nullptr) {
        return m_standard->accLocation(left, top, width, height, child);
    }
    if (!Content()->LocateAccessible(id, &rect)) {
        return S_FALSE;
    }
    *left = rect.left;
    *top = rect.top;
    *width = rect.right - rect.left;
    *height = rect.bottom - rect.top;
    return S_OK;
}

HRESULT AccessibleObject::accNavigate(long direction, VARIANT start, VARIANT* end)
{
    const long id = ChildOf(start);
    const AccessibleContent* content = Content();
    if (id < 0 || end == nullptr || content->AccessibleChildCount() == 0) {
        return m_standard->accNavigate(direction, start, end);
    }
    const long count = content->AccessibleChildCount();
    // 0 means that no part lies that way. With three parts, next from 3 and previous from 1 both
    // end at 0 and return S_FALSE, as does a direction not handled for parts, such as left.
    long to = 0;
    if (id == CHILDID_SELF && direction == NAVDIR_FIRSTCHILD) {
        to = 1;
    } else if (id == CHILDID_SELF && direction == NAVDIR_LASTCHILD) {
        to = count;
    } else if (id > 0 && (direction == NAVDIR_NEXT || direction == NAVDIR_DOWN)) {
        to = id < count ? id + 1 : 0;
    } else if (id > 0 && (direction == NAVDIR_PREVIOUS || direction == NAVDIR_UP)) {
        to = id - 1;
    } else if (id == CHILDID_SELF) {
        // From the control itself, other directions lead to neighbouring windows, which only the
        // standard object knows.
        return m_standard->accNavigate(direction, start, end);
    }
    VariantInit(end);
    if (to == 0) {
        return S_FALSE;
    }
    *end = ChildVariant(to);
    return S_OK;
}

HRESULT AccessibleObject::accHitTest(long x, long y, VARIANT* child)
{
    const AccessibleContent* content = Content();
    // The standard object decides first whether the point is in the control. A miss, or a hit on
    // something not given by number, such as a child window, is passed on unchanged.
    const HRESULT result = m_standard->accHitTest(x, y, child);
    if (content == nullptr || result != S_OK || child == nullptr || child->vt != VT_I4) {
        return result;
    }
    const long part = content->AccessibleChildAt({x, y});
    // Part 0 keeps the standard answer, the control itself.
    if (part > 0) {
        *child = ChildVariant(part);
    }
    return S_OK;
}

HRESULT AccessibleObject::accDoDefaultAction(VARIANT child)
{
    const long id = ChildOf(child);
    if (id < 0) {
        return m_standard->accDoDefaultAction(child);
    }
    // A refusal by the content gives the same code that get_accDefaultAction returns for a part
    // without an action.
    return Content()->DoAccessibleDefaultAction(id) ? S_OK : DISP_E_MEMBERNOTFOUND;
}

HRESULT AccessibleObject::put_accName(VARIANT, BSTR)
{
    return E_NOTIMPL;
}

HRESULT AccessibleObject::put_accValue(VARIANT, BSTR)
{
    return E_NOTIMPL;
}
