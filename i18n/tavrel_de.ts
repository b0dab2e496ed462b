<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>BackupAge</name>
    <message>
        <source>No backup of the vault has been made yet.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last backup: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The vault has not been backed up yet. Back it up from About.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The vault was last backed up %1 days ago. Back it up from About.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Control</name>
    <message>
        <source>%1, hidden</source>
        <extracomment>A screen reader&apos;s name of an input whose text is hidden; %1 is its caption.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unavailable</source>
        <extracomment>What a screen reader says of a control that cannot be used now.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DataDir</name>
    <message>
        <source>No data directory could be determined.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The data directory %1 exists but is not a directory.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not create the directory %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not create the data directory %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not restrict the permissions of %1.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ExpiryWatch</name>
    <message>
        <source>%1 day</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 days</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 week</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 weeks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 month</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 months</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 year</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 years</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Passport</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Driving licence</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Insurance policy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Credit card</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Renewal date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Expiry date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>renews today</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>expires today</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>renews tomorrow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>expires tomorrow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>renews in %1</source>
        <extracomment>%1 is a span of time: &quot;3 weeks&quot;.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>expires in %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>renewal was yesterday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>expired yesterday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>renewal was %1 ago</source>
        <extracomment>%1 is a span of time: &quot;3 weeks&quot;.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>expired %1 ago</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Expired</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Due</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Coming up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 renews</source>
        <extracomment>%1 names the record: &quot;Passport P1234567 (J. Morgan)&quot;.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 expires</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is a folder</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileLock</name>
    <message>
        <source>cannot open the lock file %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot lock %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is held by another program</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KeySeal</name>
    <message>
        <source>it does not begin with the sealed key&apos;s tag</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>line %1 is not a seal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>line %1 has no readable cost</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>line %1 asks for a cost outside %2 to %3 MiB and %4 to %5 passes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>line %1 has a damaged salt, nonce or seal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it holds %1 seals, where one or two belong</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Kinds</name>
    <message>
        <source>Bank name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Account number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy account number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Branch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Branch address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Web address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contact</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Without http://</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open the web site</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Phone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Call the bank</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write an e-mail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Online banking</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SWIFT code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Details</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NEFT code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Account holder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter Bank Name !</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bank Account Number Required !</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter Valid Email Id !</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Generate a password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Card name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Card</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Card holder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Category</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kind of card</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Card number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Card details</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy card number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Expiry date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Verification code (CCV)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show verification code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Generate a verification code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show PIN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Generate a PIN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Online account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Support phone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Support</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Call support</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contact e-mail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Custom field</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>More</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Online account address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter Name!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter Credit Card No.!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter Valid Expiration Date !</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Holder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Issue date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Validity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Notes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter Valid Issue Date !</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter Valid Expiry Date !</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Issue Date and Expiry Date cant be same !</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Issue Date cant be  greater than Expiry Date !</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Licence</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Licence number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter Driving License No.!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Passport</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Passport number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter Passport No.!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Policy holder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Policy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Insurance company</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Policy name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Policy date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Policy number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Renewal date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Premium</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter Owner !</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter Company !</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter Policy No.!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter Valid Policy Date !</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter Valid Renewal Date !</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Policy Date and Expiry Date cant be same !</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Policy Date cant be Greater than Expiry Date !</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Renewal Date and Policy Date cant be same !</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Renewal Date and Expiry Date cant be same !</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Renewal Date cant be Lesser than Policy Date !</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Renewal Date cant be Grater than Expiry Date !</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Website</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter URL!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Computer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Computer name or IP address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter Computer Name or IP!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Title</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Note</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter Title!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter Notes!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Safe</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Safe code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show safe code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Generate a safe code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter Safe Code!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Template number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Generate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter %1 !</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LoginScreen</name>
    <message>
        <source>This vault&apos;s key is already locked under another login code, and only that code opens its records. Type the code you chose before.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Platform</name>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RecordNets</name>
    <message>
        <source>This entry cannot be read with this vault&apos;s key, so it cannot be restored.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This entry is no longer in the trash.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The template of this record is gone, so the record cannot be restored.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Screen</name>
    <message>
        <source>The vault could not be written: %1. The change was not saved.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ShippedDatabase</name>
    <message>
        <source>the shipped schema is missing from the program</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot create the vault database in %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot install the vault database as %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message>
        <source>%1 can be used by other users of this computer, and its permissions could not be changed; make it readable by you alone.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 could be used by other users of this computer; it is now readable and writable by you alone.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not lock %1.lock to add Tavrel&apos;s tables to the vault; they are added at the next start.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tavrel&apos;s own tables could not be added to %1 (%2); they are added at the next start.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not lock %1.lock to prepare the vault; is another Tavrel starting?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A restore into %1 was cut short and cannot be finished: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Removed %1, the copy a backup or restore that was cut short left behind.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no vault key file %1, but the vault %2 already holds a login code or records, which only its own key can open. Put that vault&apos;s key (the vault.key kept with its backups) at %1 and start again. Nothing was changed.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StartupError</name>
    <message>
        <source>Tavrel cannot start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StorageError</name>
    <message>
        <source>the disk is full</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the vault file cannot be opened</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the vault file or its folder is read-only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>permission to use the vault file was denied</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the vault file is damaged</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the vault is busy: another program is using it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the disk reported an error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>there is not enough memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the database reported an unexpected error</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VaultCheck</name>
    <message>
        <source>The vault %1 cannot be used: %2. Nothing was changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file is damaged (quick_check: %1); restore it from a backup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is not a Tavrel vault (it has no table %1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is not a Tavrel vault (its table %1 has no column %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 more</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it holds what Tavrel did not make (%1), which could change or hide what Tavrel saves; remove it with sqlite3 if you trust it, or restore a backup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is a directory, not a vault file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it does not exist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is not a database file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is a symbolic link (to %2). Tavrel uses only the file itself there, never one a link leads to: put the file in its place, or name the folder that holds it with --data-dir. Nothing was changed.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VaultKey</name>
    <message>
        <source>The vault key file %1 does not hold a vault key: it must contain exactly %2 hexadecimal digits (0-9, A-F), optionally followed by a newline. The file was left unchanged.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The vault key file %1 is damaged: %2. Without it the vault cannot be opened; put back the vault.key of a backup made with this vault. The file was left unchanged.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The vault key file %1 is not a regular file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not read the vault key file %1: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not read the vault key file %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not create the vault key file %1: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not restrict the permissions of %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not write the vault key file %1: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no vault key file %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is too large</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VaultSwitch</name>
    <message>
        <source>cannot read %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not a restore journal Tavrel wrote; move it away once you have checked tavrel.db and vault.key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tavrel is open on the vault in %1; close it first</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a restore into %1 is under way; try again when it is done</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the vault in %1 is in use (%2 is held)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot create a folder in %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot lock the folder %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot keep %1 as %2: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot put %1 in place: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot sync %1 to disk: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot remove %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VaultUnlock</name>
    <message>
        <source>Could not lock %1.lock to write the vault key.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your vault is open, but its key could not be locked under your login code (%1). Until it is, vault.key holds the key readable by anyone who has a copy of the file. Tavrel will try again at your next log-in.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your login code is empty, so it cannot lock your vault&apos;s key: vault.key holds the key readable by anyone who has a copy of the file. Choose a login code with &quot;Change login code&quot; to protect it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The vault key could not be opened: there is not enough memory that can be kept out of swap.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The vault key could not be opened: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>there is not enough memory</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Tavrel is already open on this vault</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tavrel, a personal vault for bank logins, cards and documents.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep the vault (tavrel.db and vault.key) in &lt;dir&gt; instead of the per-user application data location.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>dir</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Speak &lt;code&gt; (de for German, en for English) instead of the system&apos;s language (LANG, LC_MESSAGES).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (see --help)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unexpected argument %1 (see --help)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>there is no translation for %1; the app speaks English</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A restore into %1 is under way; start Tavrel when it is done.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tavrel is already open on this vault; its window was brought forward</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the cipher&apos;s key cache could not be locked into memory; its keys may be written to swap</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the user interface could not be loaded</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tavrel::AboutScreen</name>
    <message>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tavrel icon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tavrel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your personal vault for bank accounts, cards, documents and passwords. Every secret is encrypted on this device.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Web site</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Visit the web site</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View login log</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back up, export, import</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vault file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vault key file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep a copy of the key file with every backup of the vault: without it, the encrypted fields of the copy cannot be read. Keep both where only you can reach them.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last backup</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tavrel::FormScreen</name>
    <message>
        <source>Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Discard your changes?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tavrel::GeneratorPanel</name>
    <message>
        <source>Characters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Words</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Digits (PIN)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>What to make</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Length</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lower case letters (a-z)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upper case letters (A-Z)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Digits (0-9)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Symbols (!#$%&amp;…)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Avoid look-alike characters (0 O 1 l I …)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Number of words</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Between the words</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Number of digits</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Generate again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Generated text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose at least one kind of character.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Generate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Generate: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Strength: %1 (%2 bits)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tavrel::HistoryScreen</name>
    <message>
        <source>No field changed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Changed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>History</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Earlier versions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No earlier versions of this record are kept.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show secrets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore this version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Field %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This version cannot be read with this vault&apos;s key.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No field changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saved</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tavrel::HomeScreen</name>
    <message>
        <source>Home</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search every category</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Templates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Categories</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Coming up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>See all</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tavrel::ListSearch</name>
    <message>
        <source>Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search results</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tavrel::LoginLogScreen</name>
    <message>
        <source>Success</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Logs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login attempts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No login attempts recorded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear log</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear the log of every login attempt?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tavrel::LoginScreen</name>
    <message>
        <source>Login code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Log in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Log-in message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change login code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current login code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New login code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm the new login code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirmation message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save login code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed login attempts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>How AES encryption protects your vault</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wait before the next attempt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Strength of the new login code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back to logging in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed Login Attempts %1,Check you Log Files.</source>
        <extracomment>The system&apos;s own words, spelling included; %1 is the count.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opening your vault…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Changing your login code…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Locking your vault with your login code…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your login code has been changed. Enter the new code to open your vault.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your login code has been set. Enter it to open your vault.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter your login code to open your vault.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type your current login code, then the new one twice.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose a login code. You will need it every time you open your vault.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Welcome to Corvane Vazoz</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Home</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid Login Code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirmation Code Missmatch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checking your vault…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1. Anyone with a copy of your vault&apos;s files could open it by guessing a code this weak.</source>
        <extracomment>%1 is the strength line (&quot;Strength: weak (20 bits)&quot;).</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Too many wrong codes. Try again in %1:%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tavrel::RecordEditor</name>
    <message>
        <source>History</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Record number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password strength</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copied to the clipboard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 copied to the clipboard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter Valid Email Id !</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tavrel::RecordListScreen</name>
    <message>
        <source>Records</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search this list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No entries match your search.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing here yet. Tap + to add your first entry.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This category holds no entries.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tavrel::Screen</name>
    <message>
        <source>Home</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lock</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Log out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing on this computer could open %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 for 1 minute</source>
        <extracomment>%1 says what was copied (&quot;Password copied&quot;), %2 how long it stays.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 for %2 minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 for 1 second</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 for %2 seconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do you want to Delete?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The vault could not be opened: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The vault could not be read: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Visit %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tavrel::SearchScreen</name>
    <message>
        <source>Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search results</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search every category</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No entries match your search.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type to find a record in every category.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tavrel::TemplateDesigner</name>
    <message>
        <source>Category number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Definition number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Template name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Required, for example Wi-Fi networks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Description</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shown under the name on the home screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Field %1 title</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Required, for example Network name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Field %1 is secret</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit Template</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Template</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Template</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Field titles</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Templet Name Required</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Field Title Required</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cant Delete this Templet
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 record still uses this template: delete it first, then the template can be deleted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 records still use this template: delete them first, then the template can be deleted.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tavrel::TemplateListScreen</name>
    <message>
        <source>Custom Templates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Templates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No templates yet. Tap + to design your own kind of record.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New template</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tavrel::TemplateRecordEditor</name>
    <message>
        <source>The field titles of this template are missing, so its records cannot be shown or saved here.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Generate %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tavrel::TrashScreen</name>
    <message>
        <source>Trash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deleted records</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The trash is empty.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The chosen entry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete for ever</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Empty trash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A record</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A template</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, deleted %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restored</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do you want to delete this for ever?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do you want to empty the trash? Nothing in it can be restored afterwards.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This entry cannot be read</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tavrel::VaultScreen</name>
    <message>
        <source>Vault</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy the vault and its key file into a folder, checked before it replaces an earlier backup there. Keep the folder where only you can reach it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back up now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write every record and template, decrypted, to one file, to read elsewhere or to move to another app. The file holds every secret in the clear.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export as CSV</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export as JSON</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bring in the records of another password manager: an export of KeePassXC (CSV or XML), Bitwarden (unencrypted JSON or CSV), 1Password (CSV), Chrome, Edge or Firefox (CSV). You see what each item becomes before anything is written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import a file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>What comes in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The backup was not made: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Backed up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The vault and its key file were copied to %1 and checked. Keep the key file with the vault: without it the encrypted fields cannot be read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file will hold every secret of the vault in the clear: anyone who can read it can read them all. Export anyway?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>JSON (*.json)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CSV (*.csv)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The export was not written: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 fields were written to %2, readable by you alone. The file holds every secret in the clear: keep it where no one else can reach it, and delete it when you are done.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exported</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot read %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not an export Tavrel can read. Export again from KeePassXC, Bitwarden, 1Password, Chrome, Edge or Firefox.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 · into the notes: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 cannot be imported: %2. Nothing was written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 from the %2 export %3: %4.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Imported</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Imported %1 from %2: %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 record</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tavrel::WatchListModel</name>
    <message>
        <source>%1 “%2” is not a date</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tavrel::WatchScreen</name>
    <message>
        <source>Expiry watch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dates to watch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No passport, driving licence, insurance policy or credit card holds a date yet.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export to calendar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Calendar files (*.ics)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The calendar could not be written: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 date written to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 dates written to %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
