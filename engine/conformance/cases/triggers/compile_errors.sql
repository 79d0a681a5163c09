CREATE TABLE t (id NUMBER, v VARCHAR2(10));

CREATE TRIGGER t_undeclared
BEFORE INSERT ON t
FOR EACH ROW
BEGIN
  x := 1;
END;
/

BEGIN
  INSERT INTO t VALUES (1, 'a');
END;
/

DECLARE
  s VARCHAR2(10);
BEGIN
  SELECT status INTO s FROM user_objects WHERE object_name = 'T_UNDECLARED';
  dbms_output.put_line('status ' || s);
  FOR e IN (SELECT line, position, text FROM user_errors WHERE name = 'T_UNDECLARED' AND type = 'TRIGGER' ORDER BY sequence) LOOP
    dbms_output.put_line(e.line || '/' || e.position || ' ' || e.text);
  END LOOP;
END;
/

DROP TRIGGER t_undeclared;

CREATE TRIGGER t_after AFTER INSERT ON t FOR EACH ROW
BEGIN
  :new.v := 'x';
END;
/

CREATE TRIGGER t_old BEFORE UPDATE ON t FOR EACH ROW
BEGIN
  :old.v := 'x';
END;
/

CREATE TRIGGER t_statement BEFORE INSERT ON t
BEGIN
  dbms_output.put_line(:new.v);
END;
/

CREATE TRIGGER t_column BEFORE INSERT ON t FOR EACH ROW
DECLARE
  n NUMBER;
BEGIN
  n := :new.nosuch;
END;
/

CREATE TRIGGER t_missing BEFORE INSERT ON no_such_table
BEGIN
  NULL;
END;
/

DECLARE
  n NUMBER;
BEGIN
  SELECT COUNT(*) INTO n FROM user_triggers WHERE trigger_name IN ('T_AFTER', 'T_OLD', 'T_STATEMENT', 'T_MISSING');
  dbms_output.put_line(n || ' triggers');
END;
/
