-- The register on a PostgreSQL server, part one: the roles and the database.
-- Run it once, as the server's superuser, before the tables (schema.sql and
-- server.sql, as the teachers' role):
--     psql -v ON_ERROR_STOP=1 -f register/server-roles.sql
-- It may be run again: what exists is kept. psql variables:
--     registro     the register's database (registro)
--     limite_aula  connections of the classroom login at once (all but ten of
--                  the server's, so that teachers still get in)
--
-- prof          the teachers: owns the register, the only one to change results
-- registro_aula the classroom computers' rights (server.sql gives them); each
--               computer's own login is made by `registro add-computer`
-- aula          a login every computer may share, a member of registro_aula:
--               the simple case, in which one student reaches the whole class

\if :{?registro}
\else
\set registro registro
\endif

SELECT 'CREATE ROLE prof LOGIN'
WHERE NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'prof') \gexec
SELECT 'CREATE ROLE registro_aula NOLOGIN'
WHERE NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'registro_aula') \gexec
SELECT 'CREATE ROLE aula LOGIN IN ROLE registro_aula'
WHERE NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'aula') \gexec

\if :{?limite_aula}
\else
SELECT greatest(current_setting('max_connections')::int
                - current_setting('superuser_reserved_connections')::int - 10, 1) AS limite_aula
\gset
\endif
-- The login itself can change neither this nor its other attributes.
ALTER ROLE aula NOSUPERUSER NOCREATEDB NOCREATEROLE NOREPLICATION NOBYPASSRLS
    CONNECTION LIMIT :limite_aula;
-- Every computer logs in as aula, and a role sees what its other sessions are
-- running: the statements that store classmates' answers. Off for aula, a
-- setting only a superuser can change.
ALTER ROLE aula SET track_activities = off;

SELECT format('CREATE DATABASE %I OWNER prof ENCODING ''UTF8'' TEMPLATE template0', :'registro')
WHERE NOT EXISTS (SELECT FROM pg_database WHERE datname = :'registro') \gexec

-- Large objects are made by functions everyone may call: in the register's
-- database no one but a superuser may.
\connect :"registro"
REVOKE EXECUTE ON FUNCTION pg_catalog.lo_creat(integer), pg_catalog.lo_create(oid),
    pg_catalog.lo_from_bytea(oid, bytea), pg_catalog.lo_import(text),
    pg_catalog.lo_import(text, oid)
    FROM PUBLIC;
