CREATE TABLE dept (id NUMBER, name VARCHAR2(20));
CREATE TABLE emp (id NUMBER, name VARCHAR2(20), dept_id NUMBER);
INSERT INTO dept VALUES (10, 'SALES');

CREATE VIEW emp_v AS SELECT e.id, e.name, d.name AS dept_name FROM emp e, dept d WHERE d.id = e.dept_id;

CREATE TRIGGER emp_v_dml INSTEAD OF INSERT OR UPDATE OR DELETE ON emp_v
FOR EACH ROW
BEGIN
  IF INSERTING THEN
    INSERT INTO emp SELECT :new.id, :new.name, id FROM dept WHERE name = :new.dept_name;
  ELSIF UPDATING THEN
    UPDATE emp SET name = :new.name WHERE id = :old.id;
  ELSE
    DELETE FROM emp WHERE id = :old.id;
  END IF;
END;
/

CREATE TRIGGER emp_v_wrong BEFORE INSERT ON emp_v
BEGIN
  NULL;
END;
/

CREATE TRIGGER emp_wrong INSTEAD OF INSERT ON emp
BEGIN
  NULL;
END;
/

BEGIN
  INSERT INTO emp_v (id, name, dept_name) VALUES (1, 'king', 'SALES');
  INSERT INTO emp_v (id, name, dept_name) VALUES (2, 'ford', 'SALES');
  UPDATE emp_v SET name = UPPER(name) WHERE id = 2;
  dbms_output.put_line('updated ' || SQL%ROWCOUNT);
  DELETE FROM emp_v WHERE id = 1;
  FOR r IN (SELECT id, name, dept_id FROM emp ORDER BY id) LOOP
    dbms_output.put_line(r.id || ' ' || r.name || ' ' || r.dept_id);
  END LOOP;
END;
/
