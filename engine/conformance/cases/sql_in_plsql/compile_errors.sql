CREATE TABLE emp (id NUMBER PRIMARY KEY, name VARCHAR2(20));

BEGIN
  UPDATE no_such_table SET x = 1;
END;
/

DECLARE
  n NUMBER;
BEGIN
  SELECT nosuch INTO n FROM emp WHERE id = 1;
  SELECT id INTO n FROM emp e WHERE e.nope = 1;
END;
/

DECLARE
  v nosuch.col%TYPE;
  w emp.nocol%TYPE;
  r missing%ROWTYPE;
BEGIN
  NULL;
END;
/

CREATE OR REPLACE PROCEDURE bad_proc IS
  n NUMBER;
  CURSOR c IS SELECT x FROM missing_table;
BEGIN
  SELECT COUNT(*) INTO n FROM missing_table;
  DELETE FROM emp WHERE unknown_col = n;
END;
/

BEGIN
  bad_proc;
END;
/
