# A desktop-sized window: home's title bar has the vault button, after
# About; its shortcut, Ctrl+Shift+B, and a click on it open the vault
# screen, and Esc goes back home.
road_screen=1280x1000

road() {
    set_code_and_log_in 2468
    note "Ctrl+Shift+B opens the vault screen"
    press ctrl+shift+b
    wait_title Vault
    press Escape
    wait_title Home

    note "the button beside About opens it too"
    # From the right: log out, lock, then the vault button.
    tap -124 28
    wait_title Vault
    press Escape
    wait_title Home
    note "About stands before it and still leads to the vault screen"
    tap -172 28
    wait_title About
    press Tab Return
    wait_title Vault
    log_out
}
