# The safe editor: a safe's whole life, every box on the way; a safe is
# stored with SAFE=1 and the notes' list leaves it out.
road() {
    # The code, required and encrypted, is one Tab from the title.
    editor_road 5 Safes notes_master NID TITLE 1 1 SAFECODE SAFE=1 4 Notes SAFE=0
}
