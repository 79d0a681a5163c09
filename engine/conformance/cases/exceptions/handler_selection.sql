DECLARE
  e1 EXCEPTION;
  e2 EXCEPTION;
  PROCEDURE try(which PLS_INTEGER) IS
    z NUMBER := 0;
  BEGIN
    IF which = 1 THEN
      RAISE e1;
    ELSIF which = 2 THEN
      RAISE e2;
    ELSIF which = 3 THEN
      z := 1 / z;
    ELSE
      RAISE_APPLICATION_ERROR(-20005, 'other');
    END IF;
  EXCEPTION
    WHEN e1 OR e2 THEN
      DBMS_OUTPUT.PUT_LINE(which || ': e1 or e2');
    WHEN ZERO_DIVIDE OR VALUE_ERROR THEN
      DBMS_OUTPUT.PUT_LINE(which || ': zero_divide or value_error');
    WHEN OTHERS THEN
      DBMS_OUTPUT.PUT_LINE(which || ': others ' || SQLERRM);
  END;
BEGIN
  FOR i IN 1 .. 4 LOOP
    try(i);
  END LOOP;
END;
/
