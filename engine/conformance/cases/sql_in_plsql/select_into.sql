CREATE TABLE emp (
  id     NUMBER(4) PRIMARY KEY,
  name   VARCHAR2(20) NOT NULL,
  dept   NUMBER(2),
  salary NUMBER(8,2)
);
INSERT INTO emp VALUES (1, 'Adams', 10, 1000);
INSERT INTO emp VALUES (2, 'Baker', 10, 1500.5);
INSERT INTO emp VALUES (3, 'Clark', 20, 2000);
INSERT INTO emp VALUES (4, 'Davis', NULL, NULL);
COMMIT;

DECLARE
  v_name emp.name%TYPE;
  v_sal  emp.salary%TYPE;
  r      emp%ROWTYPE;
  n      PLS_INTEGER;
BEGIN
  SELECT name, salary INTO v_name, v_sal FROM emp WHERE id = 2;
  DBMS_OUTPUT.PUT_LINE(v_name || ' ' || v_sal || ' rows=' || SQL%ROWCOUNT);
  SELECT * INTO r FROM emp WHERE id = 3;
  DBMS_OUTPUT.PUT_LINE(r.id || ':' || r.name || ':' || r.dept || ':' || r.salary);
  SELECT COUNT(*) INTO n FROM emp WHERE dept = 10;
  DBMS_OUTPUT.PUT_LINE('dept 10: ' || n);
  SELECT COUNT(*) INTO n FROM emp WHERE dept = 99;
  DBMS_OUTPUT.PUT_LINE('dept 99: ' || n);
  BEGIN
    SELECT name INTO v_name FROM emp WHERE id = 99;
  EXCEPTION
    WHEN NO_DATA_FOUND THEN
      IF SQL%NOTFOUND THEN
        DBMS_OUTPUT.PUT_LINE('none: ' || SQLCODE || ' rowcount ' || SQL%ROWCOUNT || ', kept ' || v_name);
      END IF;
  END;
  BEGIN
    SELECT name INTO v_name FROM emp WHERE dept = 10 ORDER BY id;
  EXCEPTION
    WHEN TOO_MANY_ROWS THEN
      DBMS_OUTPUT.PUT_LINE(SQLERRM);
  END;
END;
/

DECLARE
  v emp.name%TYPE;
BEGIN
  SELECT name INTO v FROM emp WHERE id = 42;
END;
/

CREATE OR REPLACE FUNCTION emp_name(p_id NUMBER) RETURN VARCHAR2 IS
  l_name emp.name%TYPE;
BEGIN
  SELECT name INTO l_name FROM emp WHERE id = p_id;
  RETURN l_name;
END;
/

BEGIN
  DBMS_OUTPUT.PUT_LINE(emp_name(1));
  DBMS_OUTPUT.PUT_LINE(emp_name(7));
END;
/

DECLARE
  v VARCHAR2(3);
BEGIN
  SELECT name INTO v FROM emp WHERE id = 1;
END;
/
