# The passport editor: a passport's whole life, every box on the way; a
# passport is stored with PASSPORT=1 and the licences' list leaves it out.
road() {
    # As for a licence: the encrypted number first, an expiry date filled.
    editor_road 7 Passports dppass_master DPID DLNO 3=01.02.2030 0 DLNO \
        PASSPORT=1 6 "Driving Licences" PASSPORT=0
}
