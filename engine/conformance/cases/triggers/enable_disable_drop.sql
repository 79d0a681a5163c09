CREATE TABLE t (id NUMBER);

CREATE TRIGGER t_first BEFORE INSERT ON t FOR EACH ROW
BEGIN
  dbms_output.put_line('first');
END;
/

CREATE TRIGGER t_second BEFORE INSERT ON t FOR EACH ROW
FOLLOWS t_third
BEGIN
  dbms_output.put_line('second');
END;
/

CREATE TRIGGER t_third BEFORE INSERT ON t FOR EACH ROW
DISABLE
BEGIN
  dbms_output.put_line('third');
END;
/

BEGIN
  INSERT INTO t VALUES (1);
  dbms_output.put_line('--');
  EXECUTE IMMEDIATE 'ALTER TRIGGER t_third ENABLE';
  INSERT INTO t VALUES (2);
  dbms_output.put_line('--');
  EXECUTE IMMEDIATE 'ALTER TRIGGER t_first DISABLE';
  EXECUTE IMMEDIATE 'INSERT INTO t VALUES (3)';
  dbms_output.put_line('--');
  FOR r IN (SELECT trigger_name, trigger_type, triggering_event, table_name, status
            FROM user_triggers ORDER BY trigger_name) LOOP
    dbms_output.put_line(r.trigger_name || ' | ' || r.trigger_type || ' | '
      || r.triggering_event || ' | ' || r.table_name || ' | ' || r.status);
  END LOOP;
  FOR r IN (SELECT line, text FROM user_source WHERE name = 'T_FIRST' AND type = 'TRIGGER' ORDER BY line) LOOP
    dbms_output.put_line(r.line || ': ' || RTRIM(r.text, CHR(10)));
  END LOOP;
END;
/

DROP TRIGGER t_second;

DROP TRIGGER t_second;

ALTER TRIGGER t_second ENABLE;

CREATE OR REPLACE TRIGGER t_first AFTER UPDATE OR DELETE OR INSERT ON t
BEGIN
  dbms_output.put_line('replaced');
END;
/

BEGIN
  DELETE FROM t;
  FOR r IN (SELECT trigger_name, trigger_type, triggering_event, status
            FROM user_triggers ORDER BY trigger_name) LOOP
    dbms_output.put_line(r.trigger_name || ' | ' || r.trigger_type || ' | '
      || r.triggering_event || ' | ' || r.status);
  END LOOP;
END;
/

DROP TABLE t;

DECLARE
  n NUMBER;
BEGIN
  SELECT COUNT(*) INTO n FROM user_objects WHERE object_type = 'TRIGGER';
  dbms_output.put_line(n || ' triggers left');
END;
/
