# The website editor: a login's whole life, every box on the way; a website
# is stored with COMP=0 and the computers' list leaves it out.
road() {
    # The name may stay empty; the address, required (the first check
    # focuses it), is one Tab from it, the password (encrypted) three, past
    # the login: Tab goes from input to input.
    editor_road 2 Websites web_master WEBID RNAME/1 1 3 PWD COMP=0 3 Computers COMP=1
}
