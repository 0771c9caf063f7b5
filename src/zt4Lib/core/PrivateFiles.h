#pragma once

#include <QString>

// The terminal's own files hold secrets (point.db the broker password, the
// integrator token and the marking key; the settings the PIN salt): they are
// made for the owner alone, files 0600 in folders 0700, and files left looser
// by an older version are tightened when the terminal starts.
class PrivateFiles
{
public:
    // Creates the folder and its missing parents 0700; an existing folder is set to 0700.
    static bool makeFolder(const QString &path);
    // Creates an empty file 0600 when it is missing (SQLite takes an empty file
    // as a new database); an existing one is set to 0600.
    static bool makeFile(const QString &path);
    // A database file as makeFile, in its folder made as makeFolder.
    static bool makeDatabase(const QString &path);
    // The file of QSettings() and its folder, before anything is written there.
    static bool makeSettings();
};
