CREATE TABLE t (id NUMBER, v VARCHAR2(10));

CREATE TRIGGER t_check
BEFORE INSERT ON t
FOR EACH ROW
DECLARE
  limit_ CONSTANT NUMBER := 2;
BEGIN
  IF :new.id > limit_ THEN
    raise_application_error(-20001, 'id too large: ' || :new.id);
  END IF;
END;
/

BEGIN
  INSERT INTO t SELECT 1, 'a' FROM dual UNION ALL SELECT 2, 'b' FROM dual
    UNION ALL SELECT 3, 'c' FROM dual;
END;
/

DECLARE
  n NUMBER;
BEGIN
  BEGIN
    INSERT INTO t SELECT 1, 'a' FROM dual UNION ALL SELECT 3, 'c' FROM dual;
  EXCEPTION
    WHEN OTHERS THEN
      dbms_output.put_line('SQLCODE ' || SQLCODE);
      dbms_output.put_line(SQLERRM);
  END;
  SELECT COUNT(*) INTO n FROM t;
  dbms_output.put_line('rows kept ' || n);
  INSERT INTO t VALUES (2, 'b');
  SELECT COUNT(*) INTO n FROM t;
  dbms_output.put_line('rows kept ' || n);
END;
/

INSERT INTO t VALUES (5, 'e');

CREATE TRIGGER t_user_exception BEFORE UPDATE ON t
DECLARE
  e EXCEPTION;
BEGIN
  RAISE e;
END;
/

BEGIN
  UPDATE t SET v = 'z';
END;
/
