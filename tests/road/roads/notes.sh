# The note editor: a note's whole life, every box on the way; a note is
# stored with SAFE=0 and the safes' list leaves it out.
road() {
    # The text, required and encrypted, is one Tab from the title.
    editor_road 4 Notes notes_master NID TITLE 1 1 NOTES SAFE=0 5 Safes SAFE=1
}
