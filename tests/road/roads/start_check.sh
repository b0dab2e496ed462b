# A vault that fails the start's check, which runs beside the login screen:
# the login window gives way to the start-up error window naming the vault
# and its fault; Enter closes it, the app ends with status 2 and the vault
# is as it was.
road() {
    note "make a vault that holds a view Tavrel did not make"
    plant_key
    sqlite3 -batch "$data/tavrel.db" <"$schema"
    vault "CREATE VIEW peek AS SELECT * FROM notes_master"
    local before
    before=$(sha256sum <"$data/tavrel.db")

    note "start the app"
    wait_display
    "$tavrel" --data-dir "$data" >>"$work/app.log" 2>&1 &
    app_pid=$!
    local i
    window=""
    for ((i = 0; i < patience; i++)); do
        alive
        window=$(xdotool search --all --onlyvisible --pid "$app_pid" --name '^Tavrel cannot start' \
            2>/dev/null | head -n 1) || true
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || fail "no start-up error window"
    for ((i = 0; i < patience; i++)); do
        xdotool search --all --onlyvisible --pid "$app_pid" --name 'Corvane' >/dev/null 2>&1 || break
        sleep 0.1
    done
    ((i < patience)) || fail "the login window is still shown"
    grep -q "tavrel: The vault $data/tavrel.db .*view peek" "$work/app.log" ||
        fail "stderr does not name the vault and the view"

    note "Enter closes it and the app ends with status 2"
    xdotool windowfocus --sync "$window"
    press Return
    local status=0
    for ((i = 0; i < patience; i++)); do
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.1
    done
    wait "$app_pid" || status=$?
    app_pid=""
    [ "$status" -eq 2 ] || fail "the app ended with status $status"
    [ "$(sha256sum <"$data/tavrel.db")" = "$before" ] || fail "the vault was changed"
}
