-- The register on a PostgreSQL server, part three: the exercises. Run it after
-- server.sql, as the register's owner; it may be run again. The classroom
-- reads a test's pack only through esercizio_verifica, and writes none.
CREATE TABLE IF NOT EXISTS public.Esercizi (
    IdVerifica integer NOT NULL PRIMARY KEY,
    Versione   text,
    Pacchetto  bytea NOT NULL
);
REVOKE ALL ON TABLE public.Esercizi FROM PUBLIC;

CREATE OR REPLACE FUNCTION public.esercizio_verifica(p_verifica integer)
    RETURNS bytea
    LANGUAGE sql
    STABLE
    SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
AS $$
    SELECT e.Pacchetto FROM public.Esercizi e WHERE e.IdVerifica = p_verifica
$$;

REVOKE ALL ON FUNCTION public.esercizio_verifica(integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION public.esercizio_verifica(integer) TO registro_aula;
