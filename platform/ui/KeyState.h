// The state of the modifier keys, as the key handlers of the layer see them. GUI thread only.
#pragma once

#include "platform/win32/Types.h"

// For VK_SHIFT, VK_CONTROL and VK_MENU: negative (the high bit set) while the key is down,
// as of the key event being handled (for a key a sheet pre-translates: that key's), else as of
// the last input event; 0 for every other key.
SHORT GetKeyState(int virtualKey);

// For the layer's key filters: while one lives, GetKeyState answers the modifiers it was given
// (those of the key being handled); scopes nest.
class CKeyStateScope {
public:
    CKeyStateScope(BOOL shift, BOOL control, BOOL alt);
    CKeyStateScope(const CKeyStateScope&) = delete;
    CKeyStateScope& operator=(const CKeyStateScope&) = delete;
    ~CKeyStateScope();

private:
    int m_nOuter;
};
