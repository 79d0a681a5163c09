CREATE TABLE emp (
  id   NUMBER(4) PRIMARY KEY,
  name VARCHAR2(20) NOT NULL,
  dept NUMBER(2)
);
INSERT INTO emp VALUES (1, 'Adams', 10);
INSERT INTO emp VALUES (2, 'Baker', 10);
INSERT INTO emp VALUES (3, 'Clark', 20);
INSERT INTO emp VALUES (4, 'Davis', 10);

DECLARE
  CURSOR c_emp(p_dept NUMBER, p_from NUMBER DEFAULT 0) IS
    SELECT id, name FROM emp WHERE dept = p_dept AND id > p_from ORDER BY id;
  r      c_emp%ROWTYPE;
  v_id   emp.id%TYPE;
  v_name emp.name%TYPE;
BEGIN
  IF NOT c_emp%ISOPEN THEN
    DBMS_OUTPUT.PUT_LINE('closed');
  END IF;
  OPEN c_emp(10);
  IF c_emp%FOUND IS NULL AND c_emp%ISOPEN THEN
    DBMS_OUTPUT.PUT_LINE('open, rowcount ' || c_emp%ROWCOUNT);
  END IF;
  LOOP
    FETCH c_emp INTO r;
    EXIT WHEN c_emp%NOTFOUND;
    DBMS_OUTPUT.PUT_LINE(c_emp%ROWCOUNT || ' ' || r.id || ' ' || r.name);
  END LOOP;
  FETCH c_emp INTO r;
  DBMS_OUTPUT.PUT_LINE('after the end: ' || c_emp%ROWCOUNT || ' ' || r.name);
  CLOSE c_emp;
  OPEN c_emp(p_from => 1, p_dept => 10);
  FETCH c_emp INTO v_id, v_name;
  DBMS_OUTPUT.PUT_LINE('from 1: ' || v_id || ' ' || v_name);
  CLOSE c_emp;
  FOR e IN c_emp(10, 1) LOOP
    DBMS_OUTPUT.PUT_LINE('for ' || e.name || ' ' || c_emp%ROWCOUNT);
  END LOOP;
  IF NOT c_emp%ISOPEN THEN
    DBMS_OUTPUT.PUT_LINE('closed after the loop');
  END IF;
  FOR e IN c_emp(10) LOOP
    EXIT WHEN e.id > 1;
  END LOOP;
  IF NOT c_emp%ISOPEN THEN
    DBMS_OUTPUT.PUT_LINE('closed after EXIT');
  END IF;
  BEGIN
    FETCH c_emp INTO r;
  EXCEPTION
    WHEN INVALID_CURSOR THEN
      DBMS_OUTPUT.PUT_LINE(SQLERRM);
  END;
  OPEN c_emp(20);
  BEGIN
    OPEN c_emp(10);
  EXCEPTION
    WHEN CURSOR_ALREADY_OPEN THEN
      DBMS_OUTPUT.PUT_LINE(SQLERRM);
  END;
  CLOSE c_emp;
END;
/

DECLARE
  TYPE names_t IS TABLE OF emp.name%TYPE;
  TYPE emps_t IS TABLE OF emp%ROWTYPE INDEX BY PLS_INTEGER;
  names names_t;
  emps  emps_t;
  CURSOR c IS SELECT * FROM emp ORDER BY id;
BEGIN
  SELECT name BULK COLLECT INTO names FROM emp ORDER BY id;
  DBMS_OUTPUT.PUT_LINE(names.COUNT || ' ' || names(1) || ' ' || names(names.LAST));
  OPEN c;
  LOOP
    FETCH c BULK COLLECT INTO emps LIMIT 3;
    DBMS_OUTPUT.PUT_LINE('batch of ' || emps.COUNT || ', first ' || emps(1).name || ', total ' || c%ROWCOUNT);
    EXIT WHEN c%NOTFOUND;
  END LOOP;
  CLOSE c;
END;
/

DECLARE
  n PLS_INTEGER := 0;
BEGIN
  FOR r IN (SELECT id FROM emp ORDER BY id) LOOP
    n := n + r.id;
    IF r.id = 3 THEN
      RAISE_APPLICATION_ERROR(-20001, 'stop at ' || n);
    END IF;
  END LOOP;
END;
/

DECLARE
  CURSOR c IS SELECT name FROM emp;
  v emp.name%TYPE;
BEGIN
  CLOSE c;
END;
/

DECLARE
  rc  SYS_REFCURSOR;
  v   emp.name%TYPE;
  d   NUMBER := 10;
BEGIN
  OPEN rc FOR SELECT name FROM emp WHERE dept = d ORDER BY id DESC;
  d := 20;
  LOOP
    FETCH rc INTO v;
    EXIT WHEN rc%NOTFOUND;
    DBMS_OUTPUT.PUT_LINE(v);
  END LOOP;
  OPEN rc FOR 'SELECT name FROM emp WHERE dept = :d' USING d;
  FETCH rc INTO v;
  DBMS_OUTPUT.PUT_LINE('dept ' || d || ': ' || v || ' ' || rc%ROWCOUNT);
  CLOSE rc;
END;
/
