-- A numeric FOR over FIRST..LAST hits the gaps of a sparse collection.
DECLARE
  TYPE tab_t IS TABLE OF NUMBER INDEX BY PLS_INTEGER;
  t tab_t;
BEGIN
  t(1) := 1;
  t(3) := 3;
  FOR i IN t.FIRST .. t.LAST LOOP
    DBMS_OUTPUT.PUT_LINE(i || ': ' || t(i));
  END LOOP;
END;
/
