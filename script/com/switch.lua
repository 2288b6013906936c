-- Input-mode switches of the main panel.
return {
    -- The window takes the keyboard focus and has a taskbar button.
    UseFocusMode = false,
    -- While the window is shown, keys come through the keyboard hook and an outside click hides it.
    UseRawInputMode = true,
}
