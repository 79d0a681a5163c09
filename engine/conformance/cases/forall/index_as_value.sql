CREATE TABLE coll (n NUMBER, z NUMBER);
CREATE TABLE keyed (i NUMBER, z NUMBER);
DECLARE
  TYPE t_number IS TABLE OF NUMBER;
  numbers t_number := t_number(10, 20);
BEGIN
  FORALL i IN numbers.FIRST .. numbers.LAST
    INSERT INTO coll VALUES (i, numbers(i));
END;
/
DECLARE
  TYPE t_number IS TABLE OF NUMBER;
  numbers t_number := t_number(10, 20);
BEGIN
  FORALL i IN 1 .. 2
    INSERT INTO coll VALUES (NVL(i, -99), numbers(i));
END;
/
DECLARE
  TYPE t_number IS TABLE OF NUMBER;
  numbers t_number := t_number(10, 20);
  n NUMBER;
BEGIN
  INSERT INTO keyed VALUES (1, 0);
  FORALL i IN 1 .. 2
    UPDATE keyed SET z = z + numbers(i) WHERE i = 1;
  SELECT z INTO n FROM keyed;
  DBMS_OUTPUT.PUT_LINE('a column named like the index: ' || n);
END;
/
