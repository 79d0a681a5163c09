-- A definer's-rights procedure runs with its owner's schema and privileges, an AUTHID
-- CURRENT_USER function with its caller's; USER is the session's user in both.
CONNECT system
CREATE TABLE audit_log (who VARCHAR2(30), what VARCHAR2(30));
CREATE OR REPLACE PROCEDURE log_it(p_what IN VARCHAR2) IS
BEGIN
  INSERT INTO audit_log VALUES (USER, p_what);
END;
/
CREATE OR REPLACE FUNCTION row_count RETURN NUMBER AUTHID CURRENT_USER IS
  n NUMBER;
BEGIN
  EXECUTE IMMEDIATE 'SELECT COUNT(*) FROM audit_log' INTO n;
  RETURN n;
END;
/
CREATE USER app IDENTIFIED BY pw;
GRANT CONNECT, RESOURCE TO app;
CONNECT app
BEGIN
  system.log_it('first');
END;
/
CONNECT system
GRANT EXECUTE ON log_it TO app;
GRANT EXECUTE ON row_count TO app;
CONNECT app
CREATE TABLE audit_log (who VARCHAR2(30), what VARCHAR2(30));
INSERT INTO audit_log VALUES ('APP', 'own row');
INSERT INTO audit_log VALUES ('APP', 'own row');
BEGIN
  system.log_it('second');
  dbms_output.put_line('rows the invoker sees: ' || system.row_count);
END;
/
SELECT COUNT(*) FROM system.audit_log;
CONNECT system
BEGIN
  FOR r IN (SELECT who, what FROM audit_log) LOOP
    dbms_output.put_line(r.who || ' ' || r.what);
  END LOOP;
  dbms_output.put_line('rows the definer sees: ' || row_count);
END;
/
