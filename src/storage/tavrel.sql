-- The vault file as the app ships it: every table but login_master (which
-- the login screen creates) and the built-in categories.
--
-- Text columns are declared TEXT so a value is kept exactly as typed (an
-- account number "007" stays "007"). Record keys are AUTOINCREMENT, so the
-- key of a deleted record is never handed to a different record later.

CREATE TABLE home (
  DID INTEGER,
  DNAME TEXT,
  "DESC" TEXT,
  DEF INTEGER,
  ICO TEXT
);

CREATE TABLE tmpl_def (
  TMPLID INTEGER,
  F1 TEXT, F2 TEXT, F3 TEXT, F4 TEXT, F5 TEXT, F6 TEXT, F7 TEXT, F8 TEXT, F9 TEXT, F10 TEXT,
  F11 TEXT, F12 TEXT, F13 TEXT, F14 TEXT, F15 TEXT, F16 TEXT, F17 TEXT, F18 TEXT, F19 TEXT
);

CREATE TABLE tmpl_data (
  TDID INTEGER PRIMARY KEY AUTOINCREMENT,
  TMPLID INTEGER,
  F1 TEXT, F2 TEXT, F3 TEXT, F4 TEXT, F5 TEXT, F6 TEXT, F7 TEXT, F8 TEXT, F9 TEXT, F10 TEXT,
  F11 TEXT, F12 TEXT, F13 TEXT, F14 TEXT, F15 TEXT, F16 TEXT, F17 TEXT, F18 TEXT, F19 TEXT
);

CREATE TABLE bank_master (
  BID INTEGER PRIMARY KEY AUTOINCREMENT,
  BANK TEXT,
  ACNO TEXT,
  BRANCH TEXT,
  ADDRESS TEXT,
  URL TEXT,
  PHONE TEXT,
  EMAIL TEXT,
  LOGIN TEXT,
  PWD TEXT,
  SWIFT TEXT,
  NEFT TEXT,
  OWNER TEXT
);

CREATE TABLE cc_master (
  CCID INTEGER PRIMARY KEY AUTOINCREMENT,
  CNAME TEXT,
  OWNER TEXT,
  CATEGORY TEXT,
  KIND TEXT,
  CNUMBER TEXT,
  CEXPIR TEXT,
  CCV TEXT,
  PIN TEXT,
  LOGIN TEXT,
  PWD TEXT,
  SUPPORT TEXT,
  CONTACT TEXT,
  CUSTOM TEXT,
  SERVER TEXT
);

CREATE TABLE web_master (
  WEBID INTEGER PRIMARY KEY AUTOINCREMENT,
  RNAME TEXT,
  SERVER TEXT,
  LOGIN TEXT,
  PWD TEXT,
  NOTES TEXT,
  COMP INTEGER
);

CREATE TABLE notes_master (
  NID INTEGER PRIMARY KEY AUTOINCREMENT,
  TITLE TEXT,
  SAFECODE TEXT,
  NOTES TEXT,
  SAFE INTEGER
);

CREATE TABLE dppass_master (
  DPID INTEGER PRIMARY KEY AUTOINCREMENT,
  DLNO TEXT,
  OWNER TEXT,
  ISSUEDT TEXT,
  EXPDT TEXT,
  NOTES TEXT,
  PASSPORT INTEGER
);

CREATE TABLE ins_master (
  INSID INTEGER PRIMARY KEY AUTOINCREMENT,
  OWNER TEXT,
  COMPANY TEXT,
  POLICY TEXT,
  POLICYDT TEXT,
  EXPDT TEXT,
  PNUM TEXT,
  NOTES TEXT,
  RDATE TEXT,
  PPRICE TEXT
);

CREATE TABLE watchdog (
  LGDATE TEXT,
  LGSTAT INTEGER,
  VIEWED INTEGER
);

-- Built-in categories: DID is the screen code, DEF (above 0) places them
-- ahead of the user's templates, which carry 0.
INSERT INTO home (DID, DNAME, "DESC", DEF, ICO) VALUES
  (5, 'Bank Accounts', 'Accounts, online banking logins and branch details', 100, 'bank.png'),
  (1, 'Credit Cards', 'Card numbers, PINs and support contacts', 90, 'card.png'),
  (3, 'Websites', 'Web addresses with their logins and passwords', 80, 'web.png'),
  (4, 'Computers', 'Computer names or addresses with their logins', 70, 'computer.png'),
  (7, 'Notes', 'Private notes, kept encrypted', 60, 'notes.png'),
  (11, 'Safes', 'Safe and lock combinations', 50, 'safe.png'),
  (8, 'Driving Licences', 'Licence numbers with their issue and expiry dates', 40, 'licence.png'),
  (9, 'Passports', 'Passport numbers with their issue and expiry dates', 30, 'passport.png'),
  (10, 'Insurance Policies', 'Policies, premiums and renewal dates', 20, 'insurance.png');
