-- The exercises kept in the register (a file): one pack per test, made in an
-- existing register when its first pack is added.
CREATE TABLE IF NOT EXISTS Esercizi (
    IdVerifica INTEGER NOT NULL PRIMARY KEY,
    Versione   TEXT,
    Pacchetto  BLOB NOT NULL
);
