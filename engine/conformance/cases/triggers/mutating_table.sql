CREATE TABLE t (id NUMBER, v VARCHAR2(10));

CREATE TRIGGER t_count AFTER INSERT OR UPDATE ON t FOR EACH ROW
DECLARE
  n NUMBER;
BEGIN
  SELECT COUNT(*) INTO n FROM t;
  dbms_output.put_line('rows ' || n);
END;
/

INSERT INTO t VALUES (1, 'a');

UPDATE t SET v = 'b';

CREATE TRIGGER t_statement_count AFTER UPDATE ON t
DECLARE
  n NUMBER;
BEGIN
  SELECT COUNT(*) INTO n FROM t;
  dbms_output.put_line('statement sees ' || n);
END;
/

ALTER TRIGGER t_count DISABLE;

UPDATE t SET v = 'c';
