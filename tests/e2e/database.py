"""Fixture data written into a database made by korvelant-db, and the rows read back afterwards.

Every value is bound; table and column names come only from the lists below.
"""

import contextlib
import hashlib
import os
import sqlite3
from decimal import Decimal

DATABASE_NAME = "Korvelant.mdb"
SETTINGS_NAME = "Korvelant.INI"

SETTINGS_COLUMNS = ("Unvan", "Yetkili", "Adres1", "Adres2", "Sehir", "Telefon", "Yuvarla", "Renk", "Ses",
                    "Adet")
ACCOUNT_COLUMNS = ("Kod", "Tarih", "Bilgisayar", "Kullanici", "Secim", "SecimUcret", "Ucret", "Alinan", "Kalan",
                   "Ucret2", "Basla", "Bitir", "UcretLim", "DakLim", "SaatLim", "Yonetici")
TABLES = ("Hesap", "Rapor", "Ayarlar", "Bilgisayar", "Ucretler")


def money(amount):
    """A Currency value as stored: the exact count of ten-thousandths of a lira."""
    scaled = Decimal(str(amount)) * 10000
    if scaled != scaled.to_integral_value():
        raise ValueError(f"{amount} has more than four decimals")
    return int(scaled)


@contextlib.contextmanager
def connect(path):
    """A connection that exists only for the block, so the program keeps the file to itself."""
    if not os.path.exists(path):
        raise FileNotFoundError(path)
    connection = sqlite3.connect(path, timeout=10)
    connection.row_factory = sqlite3.Row
    try:
        yield connection
        connection.commit()
    finally:
        connection.close()


ZERO_DIGEST = "0" * 64


def _canonical(value):
    """A stored value in the ledger's canonical text (docs/storage.md)."""
    if value is None:
        return "null"
    if isinstance(value, int):
        return str(value)
    out = ['"']
    for ch in str(value):
        if ch == '"':
            out.append('\\"')
        elif ch == "\\":
            out.append("\\\\")
        elif ord(ch) < 0x20:
            out.append("\\u%04x" % ord(ch))
        else:
            out.append(ch)
    out.append('"')
    return "".join(out)


def _chain(db, table, key, action, record):
    """Appends the ledger entry of a write the fixture makes itself, as the program would chain it,
    so the program's check of the chain finds the fixture's data in order. record: (column, value)
    pairs in the table's order."""
    if not db.execute("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'Defter'").fetchone():
        return
    last = db.execute("SELECT Sira, Toplam, Ozet FROM Defter ORDER BY Sira DESC LIMIT 1").fetchone()
    sira = last["Sira"] + 1 if last else 1
    total = last["Toplam"] if last else 0
    previous = last["Ozet"] if last else ZERO_DIGEST
    when = db.execute("SELECT strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')").fetchone()[0]
    text = "{" + ",".join(_canonical(column) + ":" + _canonical(value) for column, value in record) + "}"
    fields = [str(sira), when, table, str(key), action, text, str(total), previous]
    digest = hashlib.sha256("".join(field + "\n" for field in fields).encode("utf-8")).hexdigest()
    db.execute("INSERT INTO Defter (Sira, Zaman, Tablo, Anahtar, Islem, Kayit, Toplam, Onceki, Ozet)"
               " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)", (sira, when, table, key, action, text, total, previous, digest))


def set_settings(path, **values):
    """Changes columns of the one Ayarlar record."""
    for column in values:
        if column not in SETTINGS_COLUMNS:
            raise ValueError(f"no settings column {column}")
    with connect(path) as db:
        count = db.execute("SELECT COUNT(*) FROM Ayarlar").fetchone()[0]
        if count != 1:
            raise AssertionError(f"the settings table holds {count} records")
        for column, value in values.items():
            db.execute(f"UPDATE Ayarlar SET {column} = ?", (value,))
        # The money setting is chained; the others are not.
        if "Yuvarla" in values:
            _chain(db, "Ayarlar", 1, "Değiştir", [("Yuvarla", values["Yuvarla"])])


def add_computers(path, names):
    with connect(path) as db:
        db.executemany("INSERT INTO Bilgisayar (Bilgisayar) VALUES (?)", [(name,) for name in names])


def add_tariffs(path, tariffs):
    """tariffs: (name, hourly fee in lira) pairs."""
    with connect(path) as db:
        for name, fee in tariffs:
            key = db.execute("INSERT INTO Ucretler (Secim, Ucret) VALUES (?, ?)", (name, money(fee))).lastrowid
            row = db.execute("SELECT * FROM Ucretler WHERE rowid = ?", (key,)).fetchone()
            _chain(db, "Ucretler", key, "Ekle", [(column, row[column]) for column in row.keys()])


def clear_table(path, table):
    if table not in TABLES:
        raise ValueError(f"no table {table}")
    with connect(path) as db:
        db.execute(f"DELETE FROM {table}")


def drop_column(path, table, column):
    """Makes a damaged database: one that lacks a column."""
    if table not in TABLES:
        raise ValueError(f"no table {table}")
    with connect(path) as db:
        columns = [row["name"] for row in db.execute("SELECT name FROM pragma_table_info(?)", (table,))]
        if column not in columns:
            raise ValueError(f"{table} has no column {column}")
        db.execute(f'ALTER TABLE {table} DROP COLUMN "{column}"')


def rows(path, table):
    """Every record of a table as a dict, in the order of its keys."""
    if table not in TABLES:
        raise ValueError(f"no table {table}")
    with connect(path) as db:
        return [dict(row) for row in db.execute(f"SELECT * FROM {table} ORDER BY rowid")]


def fingerprint(folder):
    """Names, sizes and contents of every file below folder, to tell that nothing changed."""
    result = {}
    for base, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(base, name)
            with open(path, "rb") as f:
                digest = hashlib.sha256(f.read()).hexdigest()
            stat = os.stat(path)
            result[os.path.relpath(path, folder)] = (stat.st_size, stat.st_mtime_ns, digest)
    return result
