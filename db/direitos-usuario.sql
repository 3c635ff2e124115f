-- What the reporting program needs of the database user TORVENIX: to read
-- and write the rows of every table (it fills the work tables and the
-- corrections change orders), nothing of the schema. Run as SYSDBA on the
-- shared database and on each workstation database, after
-- create user TORVENIX password '...' using plugin Srp;
set term ^;
execute block as
    declare variable tabela varchar(63);
begin
    for select trim(rdb$relation_name) from rdb$relations
        where coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is null
        into :tabela do
        execute statement 'grant select, insert, update, delete on "' || tabela || '" to user TORVENIX';
end^
set term ;^
commit;
