#pragma once

// The six pictures of a skinned widget; the displayed one follows the pointer
// and the widget's Value.
enum class SkinState {
    None,
    Over,
    Down,
    Checked,
    CheckedOver,
    CheckedDown,
};

inline bool isCheckedState(SkinState state)
{
    return state == SkinState::Checked || state == SkinState::CheckedOver
           || state == SkinState::CheckedDown;
}
