/*
 * Keeps a process-wide map from instance and upper-cased name to a copy of the class data.
 * RegisterClass adds entries and GetClassInfo copies them out, both building the key with KeyOf so
 * that they agree on what counts as the same class. Entries are not removed, which keeps the
 * string pointers handed out valid.
 */
#include "platform/ui/WindowClass.h"

#include "platform/win32/Kernel.h"

#include <cctype>
#include <map>
#include <string>
#include <utility>

namespace {

struct RegisteredClass {
    // The string pointers in here are still the caller's; menuName and className hold the copies
    // to use.
    WNDCLASS data;
    std::string menuName;
    std::string className;
    // Tells a class without a menu from one whose menu name is empty.
    bool hasMenu;
    ATOM atom;
};

using ClassKey = std::pair<HINSTANCE, std::string>;

std::map<ClassKey, RegisteredClass>& Classes()
{
    static std::map<ClassKey, RegisteredClass> classes;
    return classes;
}

// "Edit" and "EDIT" both give "EDIT". The cast matters because toupper is undefined for negative
// char values.
ClassKey KeyOf(HINSTANCE instance, LPCTSTR className)
{
    std::string upper(className);
    for (char& ch : upper)
        ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return {instance, std::move(upper)};
}

// Atoms of registered classes come from the range Windows gives them.
constexpr ATOM kFirstClassAtom = 0xC000;

}  // namespace

ATOM RegisterClass(const WNDCLASS* windowClass)
{
    if (windowClass == nullptr || windowClass->lpszClassName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto& classes = Classes();
    ClassKey key = KeyOf(windowClass->hInstance, windowClass->lpszClassName);
    if (classes.contains(key)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    // The table only grows, so its size numbers the classes: the first gets 0xC000, the second
    // 0xC001.
    RegisteredClass entry{*windowClass, windowClass->lpszMenuName != nullptr ? windowClass->lpszMenuName : "",
                          windowClass->lpszClassName, windowClass->lpszMenuName != nullptr,
                          ATOM(kFirstClassAtom + classes.size())};
    return classes.emplace(std::move(key), std::move(entry)).first->second.atom;
}

BOOL GetClassInfo(HINSTANCE instance, LPCTSTR className, WNDCLASS* windowClass)
{
    const auto& classes = Classes();
    // A null name is treated as an unknown class, and *windowClass stays untouched.
    auto found = className != nullptr ? classes.find(KeyOf(instance, className)) : classes.end();
    if (found == classes.end()) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    const RegisteredClass& entry = found->second;
    *windowClass = entry.data;
    // Replaces the registering caller's pointers, which may be dead by now.
    windowClass->lpszMenuName = entry.hasMenu ? entry.menuName.c_str() : nullptr;
    windowClass->lpszClassName = entry.className.c_str();
    return TRUE;
}

LRESULT DefWindowProc(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}
