DECLARE
  n PLS_INTEGER := 0;
BEGIN
  NULL;
  IF n = 0 THEN
    NULL;
  ELSE
    n := 1;
  END IF;
  FOR i IN 1 .. 3 LOOP
    NULL;
  END LOOP;
  DBMS_OUTPUT.PUT_LINE('n=' || n);
END;
/
