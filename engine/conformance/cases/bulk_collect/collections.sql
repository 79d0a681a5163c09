CREATE TABLE emp (id NUMBER, name VARCHAR2(10), sal NUMBER);
INSERT INTO emp VALUES (1, 'ADAMS', 100);
INSERT INTO emp VALUES (2, 'BLAKE', 200);
INSERT INTO emp VALUES (3, 'CLARK', 300);
INSERT INTO emp VALUES (4, 'DAVIS', 400);
INSERT INTO emp VALUES (5, 'EVANS', 500);
DECLARE
  TYPE id_list IS TABLE OF emp.id%TYPE;
  TYPE name_list IS TABLE OF emp.name%TYPE INDEX BY PLS_INTEGER;
  TYPE emp_list IS TABLE OF emp%ROWTYPE;
  ids id_list;
  names name_list;
  rows_ emp_list;
BEGIN
  SELECT id, name BULK COLLECT INTO ids, names FROM emp WHERE sal > 150 ORDER BY id;
  DBMS_OUTPUT.PUT_LINE(ids.COUNT || ' ' || ids(1) || ' ' || names(ids.COUNT));
  SELECT * BULK COLLECT INTO rows_ FROM emp ORDER BY sal DESC;
  DBMS_OUTPUT.PUT_LINE(rows_(1).name || ' ' || rows_(5).sal);
  SELECT id BULK COLLECT INTO ids FROM emp WHERE sal > 1000;
  DBMS_OUTPUT.PUT_LINE('none: ' || ids.COUNT || ' ' || SQL%ROWCOUNT);
END;
/
DECLARE
  CURSOR c IS SELECT id, name, sal FROM emp ORDER BY id;
  TYPE emp_list IS TABLE OF c%ROWTYPE;
  batch emp_list;
  TYPE num_list IS TABLE OF NUMBER;
  sals num_list;
BEGIN
  OPEN c;
  LOOP
    FETCH c BULK COLLECT INTO batch LIMIT 2;
    DBMS_OUTPUT.PUT_LINE('batch ' || batch.COUNT || ' rowcount ' || c%ROWCOUNT);
    FOR i IN 1 .. batch.COUNT LOOP
      DBMS_OUTPUT.PUT_LINE('  ' || batch(i).name);
    END LOOP;
    EXIT WHEN c%NOTFOUND;
  END LOOP;
  CLOSE c;
  UPDATE emp SET sal = sal + 1 WHERE id <= 2 RETURNING sal BULK COLLECT INTO sals;
  DBMS_OUTPUT.PUT_LINE('updated ' || sals.COUNT || ': ' || sals(1) || ' ' || sals(2));
  INSERT INTO emp VALUES (6, 'FORD', 600) RETURNING sal BULK COLLECT INTO sals;
  DBMS_OUTPUT.PUT_LINE('inserted ' || sals.COUNT || ': ' || sals(1));
  DELETE FROM emp WHERE id > 4 RETURNING id BULK COLLECT INTO sals;
  DBMS_OUTPUT.PUT_LINE('deleted ' || sals.COUNT || ' ' || SQL%ROWCOUNT);
END;
/
