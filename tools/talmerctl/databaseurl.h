#pragma once

#include <QString>

// The secret part of a postgresql://user:password@host/db URL. Passwords are
// never shown: messages, standard output and JSON get the URL with "***" in
// their place. libpq finds a password the URL leaves out in PGPASSWORD or in
// the password file (PGPASSFILE, else ~/.pgpass), so a site need not store one.
class DatabaseUrl
{
public:
    static bool HasPassword(const QString& spec);
    // spec with its password replaced by "***"; anything else unchanged.
    static QString Masked(const QString& spec);
    static QString WithoutPassword(const QString& spec);
    // True when libpq would find the URL's own password without it: in
    // PGPASSWORD or in a matching line of the password file.
    static bool PasswordSuppliedElsewhere(const QString& spec);
    // Overwrites the passwords of URLs among the process's own arguments with
    // '*', so that ps and /proc show them no longer. Call after the arguments
    // were copied (QCoreApplication::arguments() reads argv again).
    static void ScrubArguments(int argc, char** argv);

private:
    // Where the password of a URL lies in text: start and length; length 0
    // when there is none.
    static QPair<int, int> PasswordSpan(const QString& text);
    static QString PasswordFileEntry(const QString& host, int port, const QString& database, const QString& user);
};
