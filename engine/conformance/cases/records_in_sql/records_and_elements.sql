CREATE TABLE dept (id NUMBER, name VARCHAR2(10), city VARCHAR2(10));
INSERT INTO dept VALUES (10, 'SALES', 'ROME');
INSERT INTO dept VALUES (20, 'IT', 'OSLO');
DECLARE
  r dept%ROWTYPE;
  TYPE dept_list IS TABLE OF dept%ROWTYPE INDEX BY PLS_INTEGER;
  depts dept_list;
  TYPE id_list IS TABLE OF NUMBER;
  ids id_list := id_list(10, 20);
  n VARCHAR2(10);
BEGIN
  r.id := 30;
  r.name := 'HR';
  r.city := 'LIMA';
  INSERT INTO dept VALUES r;
  r.city := 'BERN';
  UPDATE dept SET ROW = r WHERE id = r.id;
  DBMS_OUTPUT.PUT_LINE('set row: ' || SQL%ROWCOUNT);
  SELECT name INTO n FROM dept WHERE id = ids(2);
  DBMS_OUTPUT.PUT_LINE('element: ' || n);
  FOR c IN (SELECT * FROM dept ORDER BY id) LOOP
    depts(depts.COUNT + 1) := c;
  END LOOP;
  DBMS_OUTPUT.PUT_LINE('copied ' || depts.COUNT || ' ' || depts(3).city);
  SELECT city INTO n FROM dept WHERE id = depts(1).id AND name = depts(1).name;
  DBMS_OUTPUT.PUT_LINE('element field: ' || n);
  depts(2).id := 40;
  INSERT INTO dept VALUES depts(2);
  UPDATE dept SET city = depts(3).city WHERE id = depts(2).id;
  INSERT INTO dept (id, name, city) VALUES (r.id + 20, r.name, depts(1).city);
  FOR c IN (SELECT * FROM dept ORDER BY id) LOOP
    DBMS_OUTPUT.PUT_LINE(c.id || ' ' || c.name || ' ' || c.city);
  END LOOP;
END;
/
