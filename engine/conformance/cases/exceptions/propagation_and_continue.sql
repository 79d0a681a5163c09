-- A handled error ends its block only; execution continues after it.
DECLARE
  TYPE tab_t IS TABLE OF NUMBER INDEX BY PLS_INTEGER;
  t tab_t;
  hits PLS_INTEGER := 0;
BEGIN
  t(2) := 20;
  t(4) := 40;
  FOR i IN 1 .. 5 LOOP
    BEGIN
      hits := hits + t(i);
      DBMS_OUTPUT.PUT_LINE(i || ' found');
    EXCEPTION
      WHEN NO_DATA_FOUND THEN
        DBMS_OUTPUT.PUT_LINE(i || ' missing');
    END;
  END LOOP;
  DBMS_OUTPUT.PUT_LINE('sum=' || hits);
END;
/
