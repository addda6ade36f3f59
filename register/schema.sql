-- The school's electronic register: the tables this program reads and writes.
-- Teachers keep further tables and columns in it with their own tools.

-- The students of the class, in the order the login list shows them: the
-- order they were added in (a unique code, not the row's key, so that rows
-- are not kept sorted by code).
CREATE TABLE "elencoALunni5°Attuale" (
    IdAlunno   INTEGER NOT NULL UNIQUE,
    NomeAlunno TEXT
);

-- The tests; a locked test cannot be started.
CREATE TABLE Verifiche (
    IdVerifica INTEGER NOT NULL PRIMARY KEY,
    nome       TEXT,
    pagina     INTEGER,
    numero     INTEGER,
    bloccato   BOOLEAN
);

-- The stored results: at most one per student and test.
CREATE TABLE Valutazioni (
    IdAlunno    INTEGER NOT NULL,
    IdVerifica  INTEGER NOT NULL,
    Data        DATE,
    Punteggio   INTEGER,
    NumComputer TEXT,
    Soluzione   TEXT
);
CREATE UNIQUE INDEX ValutazioniAlunnoVerifica ON Valutazioni (IdAlunno, IdVerifica);

-- Indexes added after the first registers, made in an existing register the
-- first time a teacher opens it: one test's results, read without reading
-- every test's.
CREATE INDEX IF NOT EXISTS ValutazioniVerifica ON Valutazioni (IdVerifica);
