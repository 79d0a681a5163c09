CREATE TABLE t (id NUMBER);

CREATE TRIGGER t_commit
AFTER INSERT ON t
BEGIN
  COMMIT;
END;
/

INSERT INTO t VALUES (1);

DROP TRIGGER t_commit;

CREATE PROCEDURE undo IS
BEGIN
  ROLLBACK;
END;
/

CREATE TRIGGER t_rollback
BEFORE INSERT ON t
FOR EACH ROW
BEGIN
  undo;
END;
/

DECLARE
  n NUMBER;
BEGIN
  BEGIN
    INSERT INTO t VALUES (2);
  EXCEPTION
    WHEN OTHERS THEN
      dbms_output.put_line('SQLCODE ' || SQLCODE);
  END;
  SELECT COUNT(*) INTO n FROM t;
  dbms_output.put_line('rows ' || n);
  undo;
  dbms_output.put_line('rollback outside a trigger');
END;
/
