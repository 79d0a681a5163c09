CREATE TABLE t (id NUMBER, name VARCHAR2(20));
INSERT INTO t VALUES (1, 'one');
INSERT INTO t VALUES (2, 'two');
CREATE OR REPLACE PACKAGE pkg AS
  CURSOR all_rows IS SELECT id, name FROM t ORDER BY id;
  CURSOR by_id (p NUMBER) RETURN t%ROWTYPE;
  TYPE num_list IS TABLE OF NUMBER INDEX BY PLS_INTEGER;
  v num_list;
END;
/
CREATE OR REPLACE PACKAGE BODY pkg AS
  CURSOR by_id (p NUMBER) RETURN t%ROWTYPE IS SELECT * FROM t WHERE id = p;
BEGIN
  v(1) := 10;
  v(2) := 20;
  v(3) := 30;
END;
/
DECLARE
  r t%ROWTYPE;
BEGIN
  FOR x IN pkg.all_rows LOOP
    DBMS_OUTPUT.PUT_LINE(x.id || ' ' || x.name);
  END LOOP;
  FOR x IN pkg.by_id(2) LOOP
    DBMS_OUTPUT.PUT_LINE('by id: ' || x.name);
  END LOOP;
  pkg.v.DELETE(2);
  DBMS_OUTPUT.PUT_LINE(pkg.v.COUNT || ' ' || pkg.v.LAST);
  OPEN pkg.all_rows;
  FETCH pkg.all_rows INTO r;
  DBMS_OUTPUT.PUT_LINE(r.name || ' ' || pkg.all_rows%ROWCOUNT);
  CLOSE pkg.all_rows;
  UPDATE t SET name = 'ten' WHERE id * 10 = pkg.v(1);
  DBMS_OUTPUT.PUT_LINE('updated ' || SQL%ROWCOUNT);
END;
/
BEGIN
  OPEN pkg.all_rows;
END;
/
DECLARE
  r t%ROWTYPE;
BEGIN
  IF pkg.all_rows%ISOPEN THEN
    DBMS_OUTPUT.PUT_LINE('still open');
  END IF;
  OPEN pkg.all_rows;
EXCEPTION
  WHEN CURSOR_ALREADY_OPEN THEN
    FETCH pkg.all_rows INTO r;
    DBMS_OUTPUT.PUT_LINE('already open, fetched ' || r.name);
    CLOSE pkg.all_rows;
END;
/
