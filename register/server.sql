-- The register on a PostgreSQL server, part two: the classroom's rights. Run
-- it after schema.sql, in the register's database, as its owner, the teachers'
-- role (server-roles.sql makes the roles and the database first):
--     psql -d registro -c 'SET ROLE prof' -f register/schema.sql -f register/server.sql
-- The computers log in as members of registro_aula. They may read the class
-- list and the tests, store one plausible result through
-- registra_valutazione and read the date and the computer of a stored result
-- through valutazione_precedente; they may read no result, nor change,
-- remove or create anything.

DO $$
BEGIN
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'registro_aula') THEN
        RAISE EXCEPTION 'manca il ruolo registro_aula: eseguite prima server-roles.sql';
    END IF;
END
$$;

-- Nothing for everyone else: no connection, no temporary tables or functions,
-- no new tables in the register's schema.
REVOKE ALL ON TABLE public."elencoALunni5°Attuale", public.Verifiche, public.Valutazioni
    FROM PUBLIC;
REVOKE CREATE ON SCHEMA public FROM PUBLIC;
DO $$
BEGIN
    EXECUTE format('REVOKE ALL ON DATABASE %I FROM PUBLIC', current_database());
    EXECUTE format('GRANT CONNECT ON DATABASE %I TO registro_aula', current_database());
END
$$;

-- Who stored a row, and when: only the store function writes here, and only
-- valutazione_memorizzata reads it. A teacher's own tables and tools never
-- need it; a row left behind by a removed result is replaced by the next.
CREATE TABLE IF NOT EXISTS public.registro_memorizzazioni (
    IdAlunno   INTEGER NOT NULL,
    IdVerifica INTEGER NOT NULL,
    Ruolo      TEXT NOT NULL,
    Momento    TIMESTAMPTZ NOT NULL,
    PRIMARY KEY (IdAlunno, IdVerifica)
);
REVOKE ALL ON TABLE public.registro_memorizzazioni FROM PUBLIC;

-- One result, checked: a student of the class, a test that exists and is
-- not locked, a score from 0 to 100, a date from a year ago to today (a day's
-- grace for time zones), the computer's number and the answers given and of a
-- sensible length; a second result of the same student and test is refused by
-- the unique key, as on the file. One row per transaction: a session that
-- keeps its transaction open holds back at most the one student whose row it
-- wrote, never the class. It runs with its owner's rights, on names that no
-- session setting moves.
CREATE OR REPLACE FUNCTION public.registra_valutazione(p_alunno integer, p_verifica integer,
                                                       p_data date, p_punteggio integer,
                                                       p_computer text, p_soluzione text)
    RETURNS void
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
    v_oggi date := (now() AT TIME ZONE 'UTC')::date;
BEGIN
    IF pg_current_xact_id_if_assigned() IS NOT NULL THEN
        RAISE EXCEPTION USING ERRCODE = '25001',
            MESSAGE = 'si memorizza un solo risultato per transazione';
    END IF;
    IF NOT EXISTS (SELECT FROM public."elencoALunni5°Attuale" e WHERE e.IdAlunno = p_alunno) THEN
        RAISE EXCEPTION USING ERRCODE = '23503',
            MESSAGE = format('l''alunno %s non è nella classe', p_alunno);
    END IF;
    IF NOT EXISTS (SELECT FROM public.Verifiche v WHERE v.IdVerifica = p_verifica) THEN
        RAISE EXCEPTION USING ERRCODE = '23503',
            MESSAGE = format('la verifica %s non è nel registro', p_verifica);
    END IF;
    IF EXISTS (SELECT FROM public.Verifiche v WHERE v.IdVerifica = p_verifica AND v.bloccato) THEN
        RAISE EXCEPTION USING ERRCODE = '23514',
            MESSAGE = format('la verifica %s è bloccata', p_verifica);
    END IF;
    IF p_punteggio IS NULL OR p_punteggio NOT BETWEEN 0 AND 100 THEN
        RAISE EXCEPTION USING ERRCODE = '23514',
            MESSAGE = format('il punteggio %s non è fra 0 e 100', p_punteggio);
    END IF;
    -- Infinite dates fall outside too.
    IF p_data IS NULL OR p_data > v_oggi + 1 OR p_data < v_oggi - 366 THEN
        RAISE EXCEPTION USING ERRCODE = '23514',
            MESSAGE = format('la data %s non è valida', p_data);
    END IF;
    IF p_computer IS NULL OR p_soluzione IS NULL THEN
        RAISE EXCEPTION USING ERRCODE = '23514',
            MESSAGE = 'mancano il numero del computer o le risposte';
    END IF;
    IF length(p_computer) > 20 OR length(p_soluzione) > 20000 THEN
        RAISE EXCEPTION USING ERRCODE = '23514',
            MESSAGE = 'il numero del computer o le risposte sono troppo lunghi';
    END IF;
    INSERT INTO public.Valutazioni (IdAlunno, IdVerifica, Data, Punteggio, NumComputer, Soluzione)
        VALUES (p_alunno, p_verifica, p_data, p_punteggio, p_computer, p_soluzione);
    INSERT INTO public.registro_memorizzazioni AS m (IdAlunno, IdVerifica, Ruolo, Momento)
        VALUES (p_alunno, p_verifica, session_user, now())
        ON CONFLICT (IdAlunno, IdVerifica)
        DO UPDATE SET Ruolo = excluded.Ruolo, Momento = excluded.Momento;
END
$$;

-- The date and the computer of a student's result for a test, and nothing else.
CREATE OR REPLACE FUNCTION public.valutazione_precedente(p_verifica integer, p_alunno integer)
    RETURNS TABLE (Data date, NumComputer text)
    LANGUAGE sql
    STABLE
    SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
AS $$
    SELECT v.Data, v.NumComputer FROM public.Valutazioni v
    WHERE v.IdVerifica = p_verifica AND v.IdAlunno = p_alunno
$$;

-- Whether this very row, all six values, is stored, by this login in the last
-- hour: a computer whose reply was lost asks it when its retry meets the key.
-- It tells nothing the caller does not already hold in full, and only of rows
-- its own login wrote just now, so that it cannot be used to try out a
-- classmate's answers.
CREATE OR REPLACE FUNCTION public.valutazione_memorizzata(p_alunno integer, p_verifica integer,
                                                          p_data date, p_punteggio integer,
                                                          p_computer text, p_soluzione text)
    RETURNS integer
    LANGUAGE sql
    STABLE
    SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
AS $$
    SELECT count(*)::integer FROM public.Valutazioni v
    JOIN public.registro_memorizzazioni m
        ON m.IdAlunno = v.IdAlunno AND m.IdVerifica = v.IdVerifica
    WHERE v.IdAlunno = p_alunno AND v.IdVerifica = p_verifica AND v.Data = p_data
        AND v.Punteggio = p_punteggio AND v.NumComputer = p_computer
        AND v.Soluzione = p_soluzione
        AND m.Ruolo = session_user AND m.Momento > now() - interval '1 hour'
$$;

REVOKE ALL ON FUNCTION public.registra_valutazione(integer, integer, date, integer, text, text),
    public.valutazione_precedente(integer, integer),
    public.valutazione_memorizzata(integer, integer, date, integer, text, text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION
    public.registra_valutazione(integer, integer, date, integer, text, text),
    public.valutazione_precedente(integer, integer),
    public.valutazione_memorizzata(integer, integer, date, integer, text, text) TO registro_aula;
GRANT USAGE ON SCHEMA public TO registro_aula;
GRANT SELECT ON TABLE public."elencoALunni5°Attuale", public.Verifiche TO registro_aula;

-- Earlier attempts: the results a teacher gave a student a new attempt after
-- (registro reopen, the console's "Concedi un nuovo tentativo"). Only the
-- teachers' role, its owner, reads or writes it; the classroom never sees it.
-- The console makes it in a register set up before it existed.
CREATE TABLE IF NOT EXISTS public.ValutazioniPrecedenti (
    IdAlunno    INTEGER NOT NULL,
    IdVerifica  INTEGER NOT NULL,
    Tentativo   INTEGER NOT NULL,
    Data        DATE,
    Punteggio   INTEGER,
    NumComputer TEXT,
    Soluzione   TEXT,
    Riaperta    TEXT,
    UNIQUE (IdAlunno, IdVerifica, Tentativo)
);
REVOKE ALL ON TABLE public.ValutazioniPrecedenti FROM PUBLIC, registro_aula;
