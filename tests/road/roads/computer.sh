# The computer editor: a login's whole life, every box on the way; a
# computer is stored with COMP=1 and the websites' list leaves it out.
road() {
    # The name may stay empty; the computer's name or address, required
    # (the first check focuses it), is one Tab from it, the password
    # (encrypted) three, past the login.
    editor_road 3 Computers web_master WEBID RNAME/1 1 3 PWD COMP=1 2 Websites COMP=0
}
