-- A weak cursor variable is checked when the row is fetched, before the row is taken.
DECLARE
  TYPE triple_t IS RECORD (a NUMBER, b NUMBER, c NUMBER);
  c SYS_REFCURSOR;
  x NUMBER;
  y NUMBER;
  z NUMBER;
  t triple_t;
BEGIN
  OPEN c FOR SELECT 1, 2 FROM dual;
  BEGIN
    FETCH c INTO x;
  EXCEPTION
    WHEN ROWTYPE_MISMATCH THEN
      DBMS_OUTPUT.PUT_LINE('fewer targets: ' || SQLCODE);
  END;
  BEGIN
    FETCH c INTO t;
  EXCEPTION
    WHEN ROWTYPE_MISMATCH THEN
      DBMS_OUTPUT.PUT_LINE('wider record: ' || SQLERRM);
  END;
  BEGIN
    FETCH c INTO x, y, z;
  EXCEPTION
    WHEN OTHERS THEN
      DBMS_OUTPUT.PUT_LINE('more targets: ' || SQLERRM);
  END;
  FETCH c INTO x, y;
  DBMS_OUTPUT.PUT_LINE('the row is still there: ' || x || ', ' || y);
  CLOSE c;
  OPEN c FOR 'SELECT 1, 2, 3 FROM dual WHERE 1 = 0';
  BEGIN
    FETCH c INTO x, y;
  EXCEPTION
    WHEN ROWTYPE_MISMATCH THEN
      DBMS_OUTPUT.PUT_LINE('dynamic, no rows: ' || SQLCODE);
  END;
  FETCH c INTO t;
  DBMS_OUTPUT.PUT_LINE('found: ' || CASE WHEN c%FOUND THEN 'yes' ELSE 'no' END);
  CLOSE c;
END;
/
DECLARE
  c SYS_REFCURSOR;
  d DATE;
BEGIN
  OPEN c FOR SELECT 42 FROM dual;
  FETCH c INTO d;
END;
/
DECLARE
  c SYS_REFCURSOR;
  n NUMBER;
BEGIN
  OPEN c FOR SELECT DATE '2020-01-31' FROM dual;
  FETCH c INTO n;
END;
/
