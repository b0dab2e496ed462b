# The expiry watch in the real window, its dates computed from today: a
# vault with a passport that expires in 4 months and a card that expired
# last month logs in with no notification service (nothing is said, the
# app writes nothing); a policy renewing in 3 weeks is added, and the next
# log-in tells the desktop of the policy alone. Home shows all three in
# the order of their dates, with their words; the watch opens the card's
# editor, which updates that card; log-out. Then tavrel-cli watch --ics
# writes a calendar that python3-icalendar reads: three events, each with
# its alarm, and none of the numbers.
road() {
    local code_file="$work/code" notices="$work/notices" calendar="$work/dates.ics" i
    printf '2468\n' >"$code_file"
    # The calendar's save dialog opens in the home folder: one of the road's own.
    export HOME="$work/home"
    mkdir -m 700 "$HOME"

    note "make the vault: a passport and a card, dated from today"
    plant_key
    sqlite3 -batch "$data/tavrel.db" <"$schema"
    chmod 600 "$data/tavrel.db"
    local passport_date card_date renewal_date
    passport_date=$(date -d "+4 months" +%d/%m/%Y)
    # The 15th: a month back from the 31st must not land in this month.
    card_date=$(date -d "$(date +%Y-%m-15) -1 month" +%m/%y)
    renewal_date=$(date -d "+21 days" +%d/%m/%Y)
    vault "CREATE TABLE login_master (LCODE TEXT,LDATE TEXT);
           INSERT INTO login_master (rowid,LCODE,LDATE) VALUES (1,'$(encrypted 2468)',NULL);
           INSERT INTO dppass_master (DLNO,OWNER,ISSUEDT,EXPDT,NOTES,PASSPORT)
           VALUES ('$(encrypted P1234567)','Anna Berg','','$passport_date','',1);
           INSERT INTO cc_master (CNAME,OWNER,CATEGORY,KIND,CNUMBER,CEXPIR,CCV,PIN,LOGIN,PWD,
                                  SUPPORT)
           VALUES ('Visa Gold','Ben Hale','','','$(encrypted 4111111111111111)',
                   '$(encrypted "$card_date")','$(encrypted 737)','$(encrypted 9051)',
                   '$(encrypted "")','$(encrypted "")','')"

    start_session_bus
    start_and_log_in 2468
    note "no notification service: nothing said, nothing written"
    expect_rows "Coming up" 2
    [ ! -s "$work/app.log" ] || fail "the app wrote on standard output or error"
    log_out

    note "a policy renewing in 3 weeks"
    vault "INSERT INTO ins_master (OWNER,COMPANY,POLICY,POLICYDT,EXPDT,PNUM,NOTES,RDATE,PPRICE)
           VALUES ('Cora Diaz','Acme','Home','','','$(encrypted POL-778899)','',
                   '$renewal_date','')"
    start_notification_service "$notices"
    start_and_log_in 2468

    note "home: the card, the policy, the passport, with their words"
    expect_rows "Coming up" 3
    local rows
    rows=$(accessible_rows "Coming up")
    printf '%s\n' "$rows" | sed 's/^/road:     /'
    [[ $(sed -n 1p <<<"$rows") == "Credit card, Visa Gold, Ben Hale, expired "*", Expired, "* ]] ||
        fail "the first row is not the expired card"
    [[ $(sed -n 2p <<<"$rows") == "Insurance policy, Acme, Cora Diaz, renews in 3 weeks, Due, "* ]] ||
        fail "the second row is not the policy renewing in 3 weeks"
    [[ $(sed -n 3p <<<"$rows") == "Passport, P1234567, Anna Berg, expires in 4 months, Due, "* ]] ||
        fail "the third row is not the passport expiring in 4 months"

    note "the desktop was told of the policy alone, by kind and holder"
    for ((i = 0; i < patience; i++)); do
        [ -s "$notices" ] && break
        sleep 0.1
    done
    [ "$(grep -c '' "$notices")" = 1 ] || fail "the desktop got $(grep -c '' "$notices") notices"
    /usr/bin/python3 - "$notices" <<'EOF' || fail "the notice is not the policy's alone"
import json, sys
notice = json.loads(open(sys.argv[1]).readline())
assert notice["summary"] == "Coming up", notice
assert notice["body"] == "Insurance policy (Cora Diaz) renews in 3 weeks", notice
assert notice["app"] == "Tavrel", notice
EOF
    if grep -Eq 'P1234567|4111|737|9051|POL-778899' "$notices"; then
        fail "the notice holds a number"
    fi

    note "See all: the watch, the card first; Enter opens its editor"
    press shift+Tab Return
    wait_title "Expiry watch"
    expect_rows "Dates to watch" 3

    note "Export to calendar: the save dialog by keys alone, into the home folder"
    # The export button follows the list.
    press Tab Return
    sleep 1
    # The dialog opens on its file name field, which holds the suggested
    # name; Return hands the name over, and Tab leads past the filter and
    # Cancel to Save.
    press ctrl+a
    typed "my dates"
    press Return Tab Tab Tab Return
    for ((i = 0; i < patience; i++)); do
        [ -s "$HOME/my dates.ics" ] && break
        sleep 0.1
    done
    [ -s "$HOME/my dates.ics" ] || fail "the calendar was not written to the home folder"
    grep -c '^BEGIN:VEVENT' "$HOME/my dates.ics" | grep -qx 3 ||
        fail "the calendar written from the window does not hold the three dates"
    press shift+Tab
    expect_rows "Dates to watch" 3
    press Return
    wait_title "Credit Cards"
    note "the editor holds that card: an update changes it"
    typed "x"
    press ctrl+s
    expect_box
    expect_vault "SELECT CNAME FROM cc_master" "xVisa Gold"
    answer Return "Credit Cards"

    go_home
    note "the home search: the card by its number, named; never by its verification code"
    press ctrl+f
    wait_title Search
    typed "4111"
    expect_rows "Search results" 1
    rows=$(accessible_rows "Search results")
    [ "$rows" = "xVisa Gold, Card number: 4111111111111111" ] ||
        fail "the card found by its number reads \"$rows\""
    press Escape
    typed "ben"
    expect_rows "Search results" 1
    [ "$(accessible_rows "Search results")" = "xVisa Gold, Ben Hale" ] ||
        fail "the card found by its holder reads \"$(accessible_rows "Search results")\""
    typed " 737"
    expect_rows "Search results" 0
    press Escape Escape
    wait_title Home
    log_out

    note "tavrel-cli watch --ics: three events, their alarms, no number"
    "$tavrel_cli" watch --ics "$calendar" --data-dir "$data" --code-file "$code_file" \
        >"$work/cli.out" || fail "tavrel-cli watch --ics failed"
    [ "$(cat "$work/cli.out")" = "Wrote 3 dates to $calendar" ] || fail "tavrel-cli said $(cat "$work/cli.out")"
    /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/../../watch/read_calendar.py" "$calendar" \
        >"$work/calendar.json" 2>>"$work/app.log" || fail "python3-icalendar refused the file"
    /usr/bin/python3 - "$work/calendar.json" "$(date -d "$(date +%Y-%m-15) -1 month" +%Y-%m)" \
        <<'EOF' || fail "the calendar's events are not the three dates with their alarms"
import json, sys
got = json.load(open(sys.argv[1]))
events = got["events"]
assert len(events) == 3, events
summaries = [e["summary"] for e in events]
assert summaries == ["Credit card xVisa Gold (Ben Hale) expires",
                     "Insurance policy Acme (Cora Diaz) renews",
                     "Passport (Anna Berg) expires"], summaries
assert events[0]["start"].startswith(sys.argv[2]), events[0]
assert all(e["all_day"] for e in events), events
# The lead times: a card 62 days, a policy's renewal 31, a passport 275.
assert [[a["trigger_days"] for a in e["alarms"]] for e in events] == [[-62], [-31], [-275]], events
assert len({e["uid"] for e in events}) == 3, events
EOF
    # Whole numbers only: the calendar's time stamps are digits too.
    if grep -Eq 'P1234567|POL-778899|(^|[^0-9])(4111[0-9]*|737|9051)([^0-9]|$)' "$calendar"; then
        fail "the calendar holds a number"
    fi
}
