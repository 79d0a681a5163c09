-- FOR bounds are held as PLS_INTEGER.
DECLARE
  hi NUMBER := 2147483648;
BEGIN
  DBMS_OUTPUT.PUT_LINE('start');
  FOR i IN hi - 1 .. hi - 1 LOOP
    DBMS_OUTPUT.PUT_LINE(i);
  END LOOP;
  FOR i IN 1 .. hi LOOP
    NULL;
  END LOOP;
  DBMS_OUTPUT.PUT_LINE('not reached');
END;
/
