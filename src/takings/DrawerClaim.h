#pragma once

#include <QString>

class Database;

// A running counter's hold on its drawer's name. On a server the name is held by the counter's own
// connection (an advisory lock of the session), so a second running counter with the same name
// learns of the first, and a counter that ends or loses its connection lets go of it. A file is
// opened by one program at a time, so its one counter always holds the name.
class DrawerClaim
{
public:
    DrawerClaim(Database& db, const QString& drawer);
    ~DrawerClaim();
    DrawerClaim(const DrawerClaim&) = delete;
    DrawerClaim& operator=(const DrawerClaim&) = delete;

    QString drawer() const { return m_drawer; }
    // Whether this counter holds the name now; takes it again after a reconnect, when it is free.
    bool held();

    // What a counter says at start when another running counter has its drawer's name.
    static QString takenMessage(const QString& drawer);

private:
    bool take();

    Database& m_db;
    QString m_drawer;
    bool m_held = false;
    int m_generation = -1; // the connection the name was taken on
};
