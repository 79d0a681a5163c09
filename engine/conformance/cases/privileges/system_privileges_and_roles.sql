-- A new account can do nothing until granted; roles bundle what a developer needs.
CONNECT system
CREATE USER dev IDENTIFIED BY pw;
CONNECT dev
CONNECT system
GRANT CONNECT TO dev;
CONNECT dev
CREATE TABLE notes (n NUMBER);
CREATE USER intruder IDENTIFIED BY pw;
CREATE TABLE system.notes (n NUMBER);
GRANT DBA TO dev;
BEGIN
  FOR r IN (SELECT granted_role FROM user_role_privs ORDER BY 1) LOOP
    dbms_output.put_line('role ' || r.granted_role);
  END LOOP;
  FOR r IN (SELECT privilege FROM session_privs ORDER BY 1) LOOP
    dbms_output.put_line('may ' || r.privilege);
  END LOOP;
END;
/
CONNECT system
GRANT RESOURCE TO dev;
CONNECT dev
CREATE TABLE notes (n NUMBER);
CREATE OR REPLACE PROCEDURE note_it IS
BEGIN
  INSERT INTO notes VALUES (1);
END;
/
BEGIN
  note_it;
  FOR r IN (SELECT COUNT(*) AS c FROM notes) LOOP
    dbms_output.put_line('notes ' || r.c);
  END LOOP;
END;
/
CONNECT system
REVOKE RESOURCE FROM dev;
REVOKE RESOURCE FROM dev;
REVOKE CREATE TABLE FROM dev;
GRANT CREATE NOTHING TO dev;
GRANT CONNECT TO nobody;
GRANT CREATE TABLE TO dev;
CONNECT dev
CREATE TABLE more_notes (n NUMBER);
CREATE OR REPLACE PROCEDURE more IS
BEGIN
  NULL;
END;
/
