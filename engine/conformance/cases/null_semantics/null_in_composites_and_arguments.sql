DECLARE
  TYPE r_t IS RECORD (a NUMBER, b VARCHAR2(5));
  TYPE t_t IS TABLE OF NUMBER;
  r r_t;
  t t_t := t_t(1, NULL, 3);
  total NUMBER := 0;
  PROCEDURE p(x NUMBER := 5) IS
  BEGIN
    DBMS_OUTPUT.PUT_LINE('x=[' || x || ']');
  END;
BEGIN
  IF r.a IS NULL AND r.b IS NULL THEN
    DBMS_OUTPUT.PUT_LINE('record fields start NULL');
  END IF;
  FOR i IN 1 .. t.COUNT LOOP
    total := total + t(i);
  END LOOP;
  DBMS_OUTPUT.PUT_LINE('sum with a NULL element: [' || total || ']');
  total := 0;
  FOR i IN 1 .. t.COUNT LOOP
    total := total + NVL(t(i), 0);
  END LOOP;
  DBMS_OUTPUT.PUT_LINE('sum with NVL: ' || total);
  IF t.EXISTS(2) AND t(2) IS NULL THEN
    DBMS_OUTPUT.PUT_LINE('a NULL element exists; count=' || t.COUNT);
  END IF;
  p;
  p(NULL);
  p(x => NULL);
END;
/
