CREATE TABLE emp (id NUMBER, name VARCHAR2(20), sal NUMBER, changed VARCHAR2(30));

CREATE TRIGGER emp_defaults BEFORE INSERT OR UPDATE ON emp FOR EACH ROW
BEGIN
  :new.name := UPPER(:new.name);
  IF INSERTING THEN
    :new.changed := 'inserted';
  ELSIF UPDATING('SAL') THEN
    :new.changed := 'sal ' || :old.sal || ' -> ' || :new.sal;
  ELSE
    :new.changed := 'updated';
  END IF;
END;
/

CREATE TRIGGER emp_raise AFTER UPDATE OF sal ON emp
REFERENCING OLD AS before NEW AS after
FOR EACH ROW
WHEN (after.sal > before.sal)
BEGIN
  dbms_output.put_line(:after.name || ' got a raise of ' || (:after.sal - :before.sal));
END;
/

CREATE TRIGGER emp_gone BEFORE DELETE ON emp FOR EACH ROW
BEGIN
  IF DELETING THEN
    dbms_output.put_line('deleting ' || :old.name || ', new name is null: '
      || CASE WHEN :new.name IS NULL THEN 'yes' ELSE 'no' END);
  END IF;
END;
/

DECLARE
  c emp.changed%TYPE;
  n emp.name%TYPE;
BEGIN
  INSERT INTO emp (id, name, sal) VALUES (1, 'king', 100);
  INSERT INTO emp (id, name, sal) VALUES (2, 'ford', 200);
  SELECT name, changed INTO n, c FROM emp WHERE id = 1;
  dbms_output.put_line(n || ': ' || c);
  UPDATE emp SET sal = sal + 10;
  UPDATE emp SET sal = sal - 50 WHERE id = 2;
  UPDATE emp SET name = 'blake' WHERE id = 2;
  FOR r IN (SELECT id, name, sal, changed FROM emp ORDER BY id) LOOP
    dbms_output.put_line(r.id || ' ' || r.name || ' ' || r.sal || ' ' || r.changed);
  END LOOP;
  DELETE FROM emp WHERE id = 1;
END;
/
