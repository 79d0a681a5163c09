-- FOR bounds are evaluated once; the index is a new variable hiding any outer one.
DECLARE
  i NUMBER := 100;
  hi PLS_INTEGER := 3;
  n PLS_INTEGER := 0;
BEGIN
  FOR i IN 1 .. hi LOOP
    hi := 10;
    n := n + 1;
    DBMS_OUTPUT.PUT_LINE('loop i=' || i);
  END LOOP;
  DBMS_OUTPUT.PUT_LINE('after i=' || i || ' iterations=' || n || ' hi=' || hi);
  FOR k IN hi - 8 .. hi / 5 LOOP
    DBMS_OUTPUT.PUT_LINE('expr bounds k=' || k);
  END LOOP;
END;
/
