-- The register on a PostgreSQL server: the classroom computers' role and its
-- rights. Run it after schema.sql, in the register's database, as the owner of
-- the database (the role the teachers keep the register with):
--     psql -d registro -f register/schema.sql -f register/server.sql
-- The computers log in as members of registro_aula. They may read the class
-- list, the tests and the results, and add a result; they may change or
-- remove nothing, so a student's computer cannot alter a stored result.

DO $$
BEGIN
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'registro_aula') THEN
        CREATE ROLE registro_aula NOLOGIN;
    END IF;
END
$$;

-- Nothing for everyone else; no new tables in the register's schema.
REVOKE ALL ON TABLE "elencoALunni5°Attuale", Verifiche, Valutazioni FROM PUBLIC;
REVOKE CREATE ON SCHEMA public FROM PUBLIC;

DO $$
BEGIN
    EXECUTE format('GRANT CONNECT ON DATABASE %I TO registro_aula', current_database());
END
$$;
GRANT USAGE ON SCHEMA public TO registro_aula;
GRANT SELECT ON TABLE "elencoALunni5°Attuale", Verifiche, Valutazioni TO registro_aula;
-- Only the six columns the program stores; no UPDATE, DELETE or TRUNCATE.
GRANT INSERT (IdAlunno, IdVerifica, Data, Punteggio, NumComputer, Soluzione)
    ON TABLE Valutazioni TO registro_aula;
