CREATE TABLE nums (n NUMBER, label VARCHAR2(10));
DECLARE
  TYPE num_list IS TABLE OF NUMBER;
  TYPE label_list IS TABLE OF VARCHAR2(10) INDEX BY PLS_INTEGER;
  TYPE index_list IS TABLE OF PLS_INTEGER;
  n_list num_list := num_list(10, 20, 30, 40, 50);
  labels label_list;
  picks index_list := index_list(5, 1);
  total NUMBER;
BEGIN
  FOR i IN 1 .. 5 LOOP
    labels(i) := 'L' || i;
  END LOOP;
  FORALL i IN 1 .. 3
    INSERT INTO nums VALUES (n_list(i), labels(i));
  DBMS_OUTPUT.PUT_LINE('range: ' || SQL%ROWCOUNT);
  n_list.DELETE(4);
  FORALL i IN INDICES OF n_list BETWEEN 4 AND 5
    INSERT INTO nums VALUES (n_list(i), labels(i));
  DBMS_OUTPUT.PUT_LINE('indices: ' || SQL%ROWCOUNT);
  FORALL k IN VALUES OF picks
    INSERT INTO nums VALUES (n_list(k) + 1, labels(k));
  DBMS_OUTPUT.PUT_LINE('values: ' || SQL%ROWCOUNT);
  SELECT SUM(n) INTO total FROM nums;
  DBMS_OUTPUT.PUT_LINE('sum ' || total);
  FOR r IN (SELECT n, label FROM nums ORDER BY n) LOOP
    DBMS_OUTPUT.PUT_LINE(r.n || ' ' || r.label);
  END LOOP;
END;
/
DECLARE
  TYPE num_list IS TABLE OF NUMBER;
  limits num_list := num_list(15, 25, 0, 100);
BEGIN
  FORALL i IN limits.FIRST .. limits.LAST
    UPDATE nums SET label = label || '+' WHERE n < limits(i);
  FOR i IN limits.FIRST .. limits.LAST LOOP
    DBMS_OUTPUT.PUT_LINE('run ' || i || ': ' || SQL%BULK_ROWCOUNT(i));
  END LOOP;
  DBMS_OUTPUT.PUT_LINE('all: ' || SQL%ROWCOUNT);
  IF SQL%FOUND THEN
    DBMS_OUTPUT.PUT_LINE('found');
  END IF;
END;
/
DECLARE
  TYPE num_list IS TABLE OF NUMBER;
  TYPE label_list IS TABLE OF nums.label%TYPE;
  keys num_list := num_list(10, 30, 99);
  gone label_list;
BEGIN
  FORALL i IN 1 .. keys.COUNT
    DELETE FROM nums WHERE n = keys(i)
    RETURNING label BULK COLLECT INTO gone;
  DBMS_OUTPUT.PUT_LINE('returned ' || gone.COUNT);
  FOR i IN 1 .. gone.COUNT LOOP
    DBMS_OUTPUT.PUT_LINE(gone(i));
  END LOOP;
  DBMS_OUTPUT.PUT_LINE('third run: ' || SQL%BULK_ROWCOUNT(3));
END;
/
