/*
 * Answers whether Shift, Control or Alt is down, held as bits in one int. While a CKeyStateScope
 * lives, its bits in a file-wide value replace Qt's own keyboard state.
 */
#include "platform/ui/KeyState.h"

#include "platform/ui/VirtualKeys.h"

#include <QGuiApplication>

namespace {

constexpr int kShift = 1;
constexpr int kControl = 2;
constexpr int kAlt = 4;
// -1: no key is being handled.
int g_scopedModifiers = -1;

int CurrentModifiers()
{
    if (g_scopedModifiers >= 0)
        return g_scopedModifiers;
    const Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers();
    return (modifiers.testFlag(Qt::ShiftModifier) ? kShift : 0) |
           (modifiers.testFlag(Qt::ControlModifier) ? kControl : 0) | (modifiers.testFlag(Qt::AltModifier) ? kAlt : 0);
}

}  // namespace

SHORT GetKeyState(int virtualKey)
{
    // Any other key gets mask 0, so the AND below gives 0 whatever is held.
    const int wanted = virtualKey == VK_SHIFT     ? kShift
                       : virtualKey == VK_CONTROL ? kControl
                       : virtualKey == VK_MENU    ? kAlt
                                                  : 0;
    return (CurrentModifiers() & wanted) != 0 ? SHORT(0x8000) : SHORT(0);
}

CKeyStateScope::CKeyStateScope(BOOL shift, BOOL control, BOOL alt) : m_nOuter(g_scopedModifiers)
{
    g_scopedModifiers = (shift ? kShift : 0) | (control ? kControl : 0) | (alt ? kAlt : 0);
}

CKeyStateScope::~CKeyStateScope()
{
    // Puts back the enclosing scope's bits, or -1 outside all scopes, so scopes must end in
    // reverse order.
    g_scopedModifiers = m_nOuter;
}
