-- The timers count hundredths of a second from an arbitrary point: only differences mean
-- something, so only their properties are checked.
DECLARE
  t1 NUMBER := DBMS_UTILITY.GET_TIME;
  c1 NUMBER := DBMS_UTILITY.GET_CPU_TIME();
  t2 NUMBER;
  c2 NUMBER;
  x  NUMBER := 0;
BEGIN
  FOR i IN 1 .. 10000 LOOP
    x := x + i;
  END LOOP;
  t2 := DBMS_UTILITY.GET_TIME;
  c2 := DBMS_UTILITY.GET_CPU_TIME;
  IF t2 >= t1 AND t2 - t1 < 6000 AND t1 = TRUNC(t1) THEN
    DBMS_OUTPUT.PUT_LINE('elapsed time counts forward');
  END IF;
  IF c2 >= c1 AND c1 = TRUNC(c1) THEN
    DBMS_OUTPUT.PUT_LINE('cpu time counts forward');
  END IF;
END;
/
