# The website editor: a login's whole life, every box on the way; a website
# is stored with COMP=0 and the computers' list leaves it out.
road() {
    # The name may stay empty; the address, required (the first check
    # focuses it), is one Tab from it, the password (encrypted) five, past
    # the address's open button, the login and its copy button.
    editor_road 2 Websites web_master WEBID RNAME/1 1 5 PWD COMP=0 3 Computers COMP=1
}
