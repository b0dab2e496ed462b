# The driving licence editor: a licence's whole life, every box on the way;
# a licence is stored with PASSPORT=0 and the passports' list leaves it out.
road() {
    # The number, the first input, is required and the only encrypted one.
    # Two empty dates count as the same date, so the expiry date (three
    # Tabs on) is filled.
    editor_road 6 "Driving Licences" dppass_master DPID DLNO 3=01.02.2030 0 DLNO \
        PASSPORT=0 7 Passports PASSPORT=1
}
