DECLARE
  TYPE tab_t IS TABLE OF NUMBER INDEX BY PLS_INTEGER;
  t tab_t;
  total NUMBER := 0;
BEGIN
  t(1) := 1;
  t(2) := 2;
  t(4) := 4;
  FOR i IN 1 .. 4 LOOP
    total := total + t(i);
    DBMS_OUTPUT.PUT_LINE('i=' || i || ' total=' || total);
  END LOOP;
EXCEPTION
  WHEN NO_DATA_FOUND THEN
    DBMS_OUTPUT.PUT_LINE('loop left at the missing element, total=' || total);
END;
/
