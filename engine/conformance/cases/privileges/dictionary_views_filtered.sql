-- ALL_ views show only what the user may use; DBA_ views need SELECT ANY DICTIONARY.
CONNECT system
CREATE TABLE secret (n NUMBER);
CREATE TABLE shared_t (n NUMBER);
CREATE OR REPLACE PROCEDURE hidden IS
BEGIN
  NULL;
END;
/
CREATE USER viewer IDENTIFIED BY pw;
GRANT CONNECT TO viewer;
GRANT SELECT ON shared_t TO viewer;
CONNECT viewer
BEGIN
  FOR r IN (SELECT owner, object_name FROM all_objects WHERE owner = 'SYSTEM' ORDER BY object_name) LOOP
    dbms_output.put_line('object ' || r.owner || '.' || r.object_name);
  END LOOP;
  FOR r IN (SELECT table_name FROM all_tables WHERE owner = 'SYSTEM') LOOP
    dbms_output.put_line('table ' || r.table_name);
  END LOOP;
  FOR r IN (SELECT COUNT(*) AS c FROM all_source WHERE owner = 'SYSTEM') LOOP
    dbms_output.put_line('source lines ' || r.c);
  END LOOP;
  FOR r IN (SELECT table_name, privilege FROM user_tab_privs) LOOP
    dbms_output.put_line('granted ' || r.privilege || ' on ' || r.table_name);
  END LOOP;
END;
/
SELECT COUNT(*) FROM dba_objects;
CONNECT system
BEGIN
  FOR r IN (SELECT COUNT(*) AS c FROM all_source WHERE owner = 'SYSTEM' AND name = 'HIDDEN') LOOP
    dbms_output.put_line('source lines ' || r.c);
  END LOOP;
  FOR r IN (SELECT grantee, privilege FROM dba_tab_privs WHERE owner = 'SYSTEM') LOOP
    dbms_output.put_line(r.grantee || ' ' || r.privilege);
  END LOOP;
END;
/
