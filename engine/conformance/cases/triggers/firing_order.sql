CREATE TABLE t (id NUMBER, v VARCHAR2(10));

CREATE TRIGGER t_bs BEFORE INSERT OR UPDATE OR DELETE ON t
BEGIN
  dbms_output.put_line('before statement');
END;
/

CREATE TRIGGER t_br BEFORE INSERT OR UPDATE OR DELETE ON t FOR EACH ROW
BEGIN
  dbms_output.put_line('before row ' || NVL(:new.id, :old.id));
END;
/

CREATE TRIGGER t_ar AFTER INSERT OR UPDATE OR DELETE ON t FOR EACH ROW
BEGIN
  dbms_output.put_line('after row ' || NVL(:new.id, :old.id));
END;
/

CREATE TRIGGER t_as AFTER INSERT OR UPDATE OR DELETE ON t
BEGIN
  dbms_output.put_line('after statement');
END;
/

BEGIN
  INSERT INTO t SELECT 1, 'a' FROM dual UNION ALL SELECT 2, 'b' FROM dual;
  dbms_output.put_line('inserted ' || SQL%ROWCOUNT);
  UPDATE t SET v = 'x' WHERE id = 2;
  dbms_output.put_line('updated ' || SQL%ROWCOUNT);
  DELETE FROM t WHERE id = 42;
  dbms_output.put_line('deleted ' || SQL%ROWCOUNT);
  DELETE FROM t;
  dbms_output.put_line('deleted ' || SQL%ROWCOUNT);
END;
/
